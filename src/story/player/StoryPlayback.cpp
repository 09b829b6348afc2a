// The story model's player: a tesStoryPlayer behind the interface the model declares.
#include "story/model/tesStoryPlayback.h"

#include "story/player/tesStoryPlayer.h"

namespace {

// Holds the player by value, so the pointer and the references handed out here are good only as
// long as this object lives.
class PlayerPlayback final : public tesStoryPlayback
{
public:
    explicit PlayerPlayback(tesStoryManager* story) : m_player(story) {}

    tesStoryPlayer* GetPlayer() override { return &m_player; }
    hcObservable<tesStoryPlayer>& GetPlayNotifier() override { return m_player; }
    bool IsPlaying() const override { return m_player.IsPlaying(); }
    tesPage* GetPrecedingPage() const override { return m_player.GetPrecedingPage(); }
    void RunScreenActions(tesActionList* actions, int32_t screenUid) override
    {
        // The uid given to Start is the one StopScreenActions later passes to Pop to end the same
        // screen's actions.
        m_player.GetRunner().Start(actions, screenUid);
    }
    void StopScreenActions(int32_t screenUid) override { m_player.GetRunner().Pop(screenUid); }

private:
    tesStoryPlayer m_player;
};

} // namespace

// The caller owns the playback and, through it, the player.
std::unique_ptr<tesStoryPlayback> CreateStoryPlayback(tesStoryManager* story)
{
    return std::make_unique<PlayerPlayback>(story);
}
