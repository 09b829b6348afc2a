#pragma once
// An audio back end: creates and owns streams (ids 0, 1, 2... never reused) and channel groups.
#include "engine/audio/hcAudioGroup.h"
#include "engine/audio/hcAudioStreamBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class hcAudioDevice
{
public:
    hcAudioDevice() = default;
    virtual ~hcAudioDevice();
    hcAudioDevice(const hcAudioDevice&) = delete;
    hcAudioDevice& operator=(const hcAudioDevice&) = delete;

    virtual bool Initialize() = 0;
    // Deletes every group.
    virtual void Shutdown();
    // Steps every stream's fade, in id order.
    virtual void Update(float elapsed);
    virtual const char* GetBackendName() const = 0;
    virtual bool IsSupportedExtension(const char* extension) const = 0;
    // Both return the new stream's id, or -1 with the reason logged.
    virtual int CreateStream(const char* path, hcAudioStreamBase** stream) = 0;
    // Takes the block (allocated with DebugAlloc) in every case: the stream owns it, or it is freed when no
    // stream could be made of it. `extension` names the data's file type where it is known ("raw" data has no
    // header and cannot be recognised by its content).
    virtual int CreateSoundFromMemory(void* block, uint32_t length, hcAudioStreamBase** stream,
                                      const char* extension = nullptr) = 0;

    // Commands given between these two calls reach the sound output together (a play request and the volume
    // it is faded from, for instance). Back ends that apply commands at once need not do anything.
    virtual void BeginCommandBatch() {}
    virtual void EndCommandBatch() {}

    // Stores the stream under the next id; -1 for no stream.
    int RegisterStream(hcAudioStreamBase* stream);
    hcAudioStreamBase* FindStream(int id) const;
    bool StopAllStreams();
    // Stops, deletes and forgets every stream, or with `onlyFinished` only those no longer playing.
    void ReleaseStreams(bool onlyFinished);
    // Keeps the group unless none is given or one of that name is kept already; true when it was kept (the
    // device then owns it).
    bool AddGroup(hcAudioGroup* group);
    // Stops the stream and forgets it; deletes it when asked, else the caller takes it over.
    void RemoveStream(hcAudioStreamBase* stream, bool destroy);
    void ReleaseAllStreams();
    hcAudioGroup* FindGroup(const std::string& name) const;

    size_t GetStreamCount() const { return m_streams.size(); }

protected:
    std::map<int32_t, std::unique_ptr<hcAudioStreamBase>> m_streams;
    std::map<std::string, std::unique_ptr<hcAudioGroup>> m_groups;
    int32_t m_nextStreamId = 0;
};

// Opens a command batch on a device for the lifetime of the object.
class hcAudioCommandBatch
{
public:
    explicit hcAudioCommandBatch(hcAudioDevice* device) : m_device(device)
    {
        if (m_device)
            m_device->BeginCommandBatch();
    }
    ~hcAudioCommandBatch()
    {
        if (m_device)
            m_device->EndCommandBatch();
    }
    hcAudioCommandBatch(const hcAudioCommandBatch&) = delete;
    hcAudioCommandBatch& operator=(const hcAudioCommandBatch&) = delete;

private:
    hcAudioDevice* m_device;
};
