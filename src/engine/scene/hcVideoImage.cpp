/*
 * Shows a video channel by wrapping the player's hardware texture in a small texture object that
 * this image owns, while the hardware texture itself stays borrowed. Choosing a channel fetches
 * its player and rebuilds the wrapper; notifications from that player later rebuild it again or
 * swap in the no-video picture. The wrapper is always taken off the image before it is destroyed
 * or replaced, so the image never keeps a dangling pointer.
 */
#include "engine/scene/hcVideoImage.h"

#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/video/VideoChannelSet.h"

#include <cstdio>

hcObject* CreateVideoImage() { return new hcVideoImage(nullptr, ""); }

hcVideoImage::hcVideoImage(hcObject* parent, const std::string& name) : hcImage(parent, name)
{
    hcVideoNotifier::Get()->AddObserver(this);
    SetDirtyFlag();
}

hcVideoImage::~hcVideoImage()
{
    // Unregistered first, so no notification can reach an image whose texture is already gone.
    hcVideoNotifier::Get()->RemoveObserver(this);
    DropGeneratedTexture();
}

bool hcVideoImage::IsKindOf(const std::string& typeName) const
{
    return typeName == "Video" || hcImage::IsKindOf(typeName);
}

void hcVideoImage::DropGeneratedTexture()
{
    // The generated texture never went through the asset manager, so it is taken off the image directly.
    if (m_texture == m_generated.get()) m_texture = nullptr;
    // Safe to destroy only now that the image no longer points at it; a texture from elsewhere in
    // m_texture is left alone.
    m_generated.reset();
}

// The allocated size comes with the borrowed hardware texture; the content size is the picture's.
void hcVideoImage::AttachGenerated(hcDXTexture* hardware, const hcPoint& content)
{
    // Both callers drop the old wrapper first, so this assignment never frees a texture the image
    // still uses.
    m_generated = std::make_unique<hcTexture>("[Generated]");
    if (hardware != nullptr) m_generated->SetHardwareTexture(hardware, false);
    m_generated->SetContentSize(content);
    m_texture = m_generated.get();
    if (IsAutoSize()) SetSizeXY(static_cast<float>(content.x), static_cast<float>(content.y));
}

void hcVideoImage::SetChannel(unsigned channel)
{
    // A negative number from the markup turns into a huge unsigned value on the way here, so -1
    // also ends up as channel 2.
    m_channel = channel > 1 ? 2 : static_cast<int>(channel);
    SetPlayer(VideoChannelSet::Get()->GetChannel(m_channel));
}

void hcVideoImage::SetPlayer(hcVideoPlayer* player)
{
    m_player = player;
    RebuildTexture();
}

void hcVideoImage::RebuildTexture()
{
    DropGeneratedTexture();
    if (m_player == nullptr) {
        UseNoVideoTexture();
        return;
    }
    hcPoint content = m_player->GetVideoSize();
    const hcTexture* placeholder = VideoChannelSet::GetPlaceholder();
    // Before the player knows its picture size, the placeholder's size is used, so an auto-sized
    // image does not collapse to zero.
    if (content == hcPoint{} && placeholder != nullptr) content = placeholder->GetContentSize();
    AttachGenerated(m_player->GetTexture(), content);
    SetDirtyFlag();
}

void hcVideoImage::UseNoVideoTexture()
{
    DropGeneratedTexture();
    const hcTexture* placeholder = VideoChannelSet::GetPlaceholder();
    if (placeholder != nullptr)
        AttachGenerated(placeholder->GetHardwareTexture(), placeholder->GetContentSize());
    SetDirtyFlag();
}

void hcVideoImage::OnVideoClosed(hcVideoPlayer* player)
{
    // Notifications carry the player they concern, so those of other channels are ignored.
    // m_player is kept here, which lets a later start of the same player bring the video back.
    if (player == m_player) UseNoVideoTexture();
}

void hcVideoImage::OnVideoStarted(hcVideoPlayer* player)
{
    if (player == m_player) RebuildTexture();
}

void hcVideoImage::OnVideoStopped(hcVideoPlayer* player)
{
    if (player == m_player) UseNoVideoTexture();
}

void hcVideoImage::OnVideoTextureChanged(hcVideoPlayer* player)
{
    if (player == m_player) RebuildTexture();
}

bool hcVideoImage::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument() || !hcFlipable::Load(xml)) return false;
    // A video tiles exactly when the markup says "tile", even with factors of 1 (unlike an image).
    const Vector2 tile = xml->GetVector2("tile", {1, 1});
    // Factors of zero or below become 1: "0,3" tiles with 1 and 3.
    SetTiling(xml->HasAttribute("tile"), {tile.x > 0 ? tile.x : 1, tile.y > 0 ? tile.y : 1});
    GetMask().Load(xml);
    SetChannel(static_cast<unsigned>(xml->GetInt("channel", 0)));
    SetDirtyFlag();
    return true;
}

bool hcVideoImage::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument() || !hcFlipable::Save(xml, flag)) return false;
    GetMask().Save(xml);
    xml->SetInt("channel", m_channel);
    // Written even for "1,1", since the mere presence of the attribute switches tiling on when
    // loading.
    if (IsTiled()) {
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g", GetTile().x, GetTile().y);
        xml->SetString("tile", text);
    }
    return true;
}

void hcVideoImage::Draw()
{
    if (m_player == nullptr) {
        hcImage::Draw();
        return;
    }
    // The lock spans the whole draw, because the wrapper points at the player's own texture.
    m_player->Lock();
    hcImage::Draw();
    m_player->Unlock();
}

void hcVideoImage::OnChannelEdited(hcProperty*, void* image)
{
    // The row edits a separate field, so the change goes through SetChannel, which also switches
    // the player and the texture.
    auto* self = static_cast<hcVideoImage*>(image);
    self->SetChannel(static_cast<unsigned>(self->m_editedChannel));
}

void hcVideoImage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Video");
    // Set before the row is built as well, so that the row shows the current channel from the start.
    m_editedChannel = m_channel;
    hcPropEnum* channel = set->AddEnum("Channel", &m_editedChannel, &hcVideoImage::OnChannelEdited, this);
    channel->AddChoice("0")->AddChoice("1")->AddChoice("2");
    m_editedChannel = m_channel;
    FillColorProperties(set);
    FillFlipProperties(set);
    set->AddBool("Pixelate", &m_pixelated);
    hcObject::FillPropertySet(set);
}
