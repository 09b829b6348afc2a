#pragma once
// An execution context of the active script engine, prepared for one script event and run by
// RunScriptContext. Each operation stands for the library call of the same name; the implementation
// answers -1 (or 0, or null) when it has no library context.
#include <cstdint>

class hcScriptEngine;
class hcScriptEvent;

class hcScriptContext
{
public:
    explicit hcScriptContext(hcScriptEngine* engine) : m_engine(engine) {}
    virtual ~hcScriptContext() = default;

    virtual int Prepare(hcScriptEvent* event) = 0;
    virtual int Unprepare() = 0;
    virtual int Release() = 0;
    virtual int Execute() = 0;
    virtual int Abort() = 0;
    virtual int Suspend() = 0;
    virtual int SetArgByte(uint32_t index, uint8_t value) = 0;
    virtual int SetArgWord(uint32_t index, uint16_t value) = 0;
    virtual int SetArgDWord(uint32_t index, uint32_t value) = 0;
    virtual int SetArgQWord(uint32_t index, uint64_t value) = 0;
    virtual int SetArgFloat(uint32_t index, float value) = 0;
    virtual int SetArgDouble(uint32_t index, double value) = 0;
    virtual int SetArgAddress(uint32_t index, void* address) = 0;
    virtual int SetArgObject(uint32_t index, void* object) = 0;
    virtual void* GetAddressOfArg(uint32_t index) = 0;
    virtual uint8_t GetReturnByte() = 0;
    virtual uint16_t GetReturnWord() = 0;
    virtual uint32_t GetReturnDWord() = 0;
    virtual uint64_t GetReturnQWord() = 0;
    virtual float GetReturnFloat() = 0;
    virtual double GetReturnDouble() = 0;
    virtual void* GetReturnAddress() = 0;
    virtual void* GetReturnObject() = 0;
    virtual void* GetAddressOfReturnValue() = 0;

    hcScriptEngine* GetEngine() const { return m_engine; }

private:
    hcScriptEngine* m_engine;
};
