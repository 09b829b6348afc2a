/*
 * Both functions run Begin, write and Commit in that order and stop at the first failure.
 */
#include "packaging/AtomicXmlFile.h"

#include "engine/core/hcXML.h"
#include "platform/os/AtomicFile.h"

bool SaveXmlAtomically(const hcXML& xml, const std::string& path)
{
    if (!xml.HasDocument()) return false;
    platform::os::AtomicFile file;
    // Save writes by path rather than through this object, so the object closes the temporary file
    // first.
    if (!file.Begin(path) || !file.CloseTemporary()) return false;
    if (!xml.Save(file.GetTemporaryPath())) return false;
    return file.Commit();
}

bool WriteBytesAtomically(const void* bytes, size_t size, const std::string& path)
{
    platform::os::AtomicFile file;
    return file.Begin(path) && file.Write(bytes, size) && file.Commit();
}
