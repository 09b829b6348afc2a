#pragma once
// The image that shows one of the three video channels (markup tag "Video"). Its texture is one of its own,
// named "[Generated]", wrapped around the channel's texture (or the shared no-video picture) without owning
// it. It follows its channel through the video notifier and draws under the channel's lock.
#include "engine/scene/hcImage.h"
#include "engine/video/hcVideoObserver.h"

#include <memory>

class hcDXTexture;
class hcTexture;
class hcVideoPlayer;

class hcVideoImage : public hcImage, public hcObserver<hcVideoNotifier>
{
public:
    hcVideoImage(hcObject* parent, const std::string& name);
    ~hcVideoImage() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Video"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void Draw() override;

    // Channels above 1 become 2.
    void SetChannel(unsigned channel);
    int GetChannel() const { return m_channel; }
    void SetPlayer(hcVideoPlayer* player);
    hcVideoPlayer* GetPlayer() const { return m_player; }
    void RebuildTexture();
    void UseNoVideoTexture();

    void OnVideoClosed(hcVideoPlayer* player) override;
    void OnVideoStarted(hcVideoPlayer* player) override;
    void OnVideoStopped(hcVideoPlayer* player) override;
    void OnVideoTextureChanged(hcVideoPlayer* player) override;

private:
    void DropGeneratedTexture();
    void AttachGenerated(hcDXTexture* hardware, const hcPoint& content);
    static void OnChannelEdited(hcProperty* property, void* image);

    hcVideoPlayer* m_player = nullptr;
    int m_channel = 0;
    int32_t m_editedChannel = 0;
    std::unique_ptr<hcTexture> m_generated;
};

hcObject* CreateVideoImage();
