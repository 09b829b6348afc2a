#include "engine/assets/hcTexture.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcImage.h"

#include <limits>

namespace {
// A size attribute: negative parts become 0, the rest is truncated (absurd values saturate).
hcPoint ReadSize(const hcXML& xml, const char* attribute)
{
    const Vector2 v = xml.GetVector2(attribute);
    auto part = [](float f) { return f > 0 ? SaturatingCast<int32_t>(f) : 0; };
    return {part(v.x), part(v.y)};
}

Vector2 ToVector2(const hcPoint& p) { return Vector2(static_cast<float>(p.x), static_cast<float>(p.y)); }
} // namespace

hcTexture::~hcTexture() { DropHardwareTexture(); }

std::string hcTexture::SourceOf(const hcXML& markup)
{
    return markup.HasAttribute("source") ? markup.GetString("source") : markup.GetString("src");
}

bool hcTexture::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    const std::string source = SourceOf(*xml);
    m_source = source;
    const bool ok = OpenSource(source);
    if (xml->HasAttribute("size")) m_contentSize = ReadSize(*xml, "size");
    if (xml->HasAttribute("default-size")) m_customSize = ReadSize(*xml, "default-size");
    if (!ok) {
        const std::string subject = m_name.empty() ? std::string("Unnamed Texture") : "Texture named '" + m_name + "'";
        ResourceLoadErrorNotifier::Get()->Report(4, "Unable to load source '" + source + "'", subject);
    }
    return ok;
}

void hcTexture::Save(hcXML* xml)
{
    if (xml == nullptr) return;
    xml->SetString("name", m_name);
    xml->SetString("source", m_source);
    xml->SetVector2("size", ToVector2(m_contentSize));
    if (m_customSize.x != 0 && m_customSize.y != 0) xml->SetVector2("default-size", ToVector2(m_customSize));
}

bool hcTexture::OpenSource(const std::string& sourceArgument)
{
    // A copy: the argument may be the source field itself, which LoadSource overwrites.
    const std::string source = sourceArgument;
    hcAssetManager* manager = hcAssetManager::Get();
    if (manager->IsArchived(m_name)) {
        if (hcExternalAsset* asset = manager->GetExternalProvider()->OpenAsset(m_name)) {
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!asset->Open(data, size)) {
                delete asset;
                return false;
            }
            const bool result = LoadSourceFromMemory(data, size);
            delete asset;
            return result;
        }
    }
    const std::string path = ResolveAssetPath(source);
    if (path.empty()) return false;
    if (!LoadSource(path)) return false;
    // Keep the path as the markup wrote it, so that saving writes it back unchanged.
    m_source = source;
    return true;
}

bool hcTexture::LoadSource(const std::string& path)
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    if (m_hardware != nullptr) {
        try {
            if (!m_hardware->CreateFromFile(device->GetD3DDevice(), path)) return false;
        } catch (const hcHardwareException&) {
            DiscardFailedHardwareTexture();
            return false;
        }
    } else {
        hcDXTexture* created = device->CreateTextureFromFile(path);
        if (created == nullptr) return false;
        m_hardware = created;
        m_notOwned = false;
        m_hardware->AddObserver(this);
    }
    TakeHardwareSizes();
    m_source = path;
    return true;
}

bool hcTexture::LoadSourceFromMemory(const void* data, uint32_t size)
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    if (m_hardware != nullptr) {
        try {
            if (!m_hardware->CreateFromMemory(device->GetD3DDevice(), data, size)) return false;
        } catch (const hcHardwareException&) {
            DiscardFailedHardwareTexture();
            return false;
        }
    } else {
        hcDXTexture* created = device->CreateTextureFromMemory(data, size);
        if (created == nullptr) return false;
        m_hardware = created;
        m_notOwned = false;
        m_hardware->AddObserver(this);
    }
    TakeHardwareSizes();
    return true;
}

void hcTexture::DiscardFailedHardwareTexture()
{
    // Inside the hardware texture's own reset notification it must outlive the call: it stays, empty, and
    // a later successful load fills it again.
    if (m_reloadingFromReset) return;
    DropHardwareTexture();
}

bool hcTexture::Reload()
{
    if (m_source.empty()) return true;
    if (OpenSource(m_source)) return true;
    LogInfo(hcDebug::Get(), "Failed to reload asset: %s", m_name.c_str());
    return false;
}

void hcTexture::SetHardwareTexture(hcDXTexture* texture, bool owned)
{
    if (texture != m_hardware) {
        DropHardwareTexture();
        m_hardware = texture;
        if (m_hardware == nullptr) return;
        m_hardware->AddObserver(this);
    }
    if (m_hardware == nullptr) return;
    TakeHardwareSizes();
    m_notOwned = !owned;
}

void hcTexture::DetachHardwareTexture()
{
    if (m_hardware != nullptr) m_hardware->RemoveObserver(this);
    m_hardware = nullptr;
    m_notOwned = false;
}

void hcTexture::DropHardwareTexture()
{
    if (m_hardware == nullptr) return;
    hcDXTexture* hardware = m_hardware;
    const bool owned = !m_notOwned;
    DetachHardwareTexture();
    if (owned) delete hardware;
}

gfx::Texture* hcTexture::GetD3DTexture() const { return m_hardware != nullptr ? m_hardware->GetTexture() : nullptr; }

void hcTexture::TakeHardwareSizes()
{
    const gfx::Size actual = m_hardware->GetActualSize();
    const gfx::Size content = m_hardware->GetContentSize();
    m_actualSize = {static_cast<int32_t>(actual.w), static_cast<int32_t>(actual.h)};
    m_contentSize = {static_cast<int32_t>(content.w), static_cast<int32_t>(content.h)};
}

Vector2 hcTexture::GetSizeScale() const
{
    return {m_actualSize.x > 0 ? static_cast<float>(m_contentSize.x) / static_cast<float>(m_actualSize.x) : 1.0f,
            m_actualSize.y > 0 ? static_cast<float>(m_contentSize.y) / static_cast<float>(m_actualSize.y) : 1.0f};
}

Vector2 hcTexture::GetTexelSize() const
{
    return {m_actualSize.x > 0 ? 1.0f / static_cast<float>(m_actualSize.x) : 0.0f,
            m_actualSize.y > 0 ? 1.0f / static_cast<float>(m_actualSize.y) : 0.0f};
}

void hcTexture::OnResourceDestroyed(hcHardwareResource* resource)
{
    (void)resource;
    m_hardware = nullptr;
    m_notOwned = false;
}

void hcTexture::OnResourceReset(hcHardwareResource* resource)
{
    if (resource != m_hardware || m_hardware == nullptr) return;
    m_reloadingFromReset = true;
    Reload();
    m_reloadingFromReset = false;
}

hcObject* hcTexture::CreateObject()
{
    auto* image = new hcImage(nullptr, "");
    image->SetTexture(this);
    const hcPoint size = m_customSize.x != 0 && m_customSize.y != 0 ? m_customSize : m_contentSize;
    image->SetSizeXY(static_cast<float>(size.x), static_cast<float>(size.y));
    image->SetDirtyFlag();
    return image;
}

void hcTexture::Inspect(hcXML* xml)
{
    if (xml == nullptr || !xml->AddChild("Texture")) return;
    xml->SetString("Name", m_name);
    xml->SetVector2("Size", ToVector2(m_contentSize));
    xml->SetVector2("ActualSize", ToVector2(m_actualSize));
    xml->SetVector2("CustomSize", ToVector2(m_customSize));
    xml->SetString("Source", m_source);
    xml->Leave();
}
