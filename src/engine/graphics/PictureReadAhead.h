#pragma once
// Picture files read and decoded on a worker thread ahead of the texture loads that want them: the runner
// has its first page's pictures decoded while its window and graphics device start, and those of the pages
// a page may lead to while the reader reads it. A texture load of a
// listed file takes the decoded picture (waiting for it when the worker is still on it) instead of reading
// and decoding the file itself; a file the worker could not read or decode is left to the load, which
// reports it as usual. Each picture is taken once; what nobody took is dropped by Stop.
#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace picture_read_ahead {

// Starts reading the files, in this order (an earlier read-ahead still running is stopped first).
void Start(std::vector<std::string> paths);
// Reads the files next, in this order, without waiting for the worker: pictures of earlier lists that this
// one does not name are dropped (the one being decoded when it is done), those it names are kept.
void Queue(std::vector<std::string> paths);
// Stops the worker and drops the pictures not taken.
void Stop();
// The decoded picture of a listed file and the size its header announced, waiting for it while the worker
// decodes it or is to decode it next; false when the file is not listed, was taken already, waits behind
// others still to decode (it is then dropped from the list), or could not be read or decoded.
bool Take(const std::string& path, gfx::Size& announced, gfx::Image& image);
// Where a file stands, without waiting: not listed (never, taken or dropped), listed and not decoded yet,
// or decoded and waiting to be taken.
enum class Status { NotListed, Pending, Ready };
Status Look(const std::string& path);

} // namespace picture_read_ahead
