#pragma once
// Base of everything that holds an object of the drawing device beyond one frame (texture, render surface,
// vertex buffer, font). Created only through hcDirectXDevice's factories, which track it: it frees its
// device object when the device is lost, recreates what it can after a reset, and tells its observers.
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <exception>
#include <string>

class hcHardwareResource;

template <>
class hcObserver<hcHardwareResource> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnResourceDestroyed(hcHardwareResource* resource) { (void)resource; }
    virtual void OnResourceReleased(hcHardwareResource* resource) { (void)resource; }
    virtual void OnResourceLost(hcHardwareResource* resource) { (void)resource; }
    virtual void OnResourceReset(hcHardwareResource* resource) { (void)resource; }
};

class hcHardwareResource : public hcObservable<hcHardwareResource>
{
public:
    hcHardwareResource() = default;
    // Frees the device objects now.
    virtual void Release() {}
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;
    virtual ~hcHardwareResource() { hcHardwareResource::Release(); }
    // The engine's video-memory count of the resource (the purge rule compares the sum with the budget).
    virtual uint32_t GetMemorySize() const = 0;
    virtual std::string GetTypeName() const = 0;

protected:
    void Notify(void (hcObserver<hcHardwareResource>::*hook)(hcHardwareResource*)) { NotifyAll(hook, this); }
};

// Thrown by a resource that cannot create its device object; the device's factories catch it.
class hcHardwareException : public std::exception
{
public:
    hcHardwareException(std::string message, int32_t result) : m_message(std::move(message)), m_result(result) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    int32_t GetResult() const { return m_result; }

private:
    std::string m_message;
    int32_t m_result;
};

// Result code of a missing device.
constexpr int32_t hcInvalidDeviceResult = -1;
