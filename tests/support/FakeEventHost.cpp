/*
 * Answers action events from lists and variables the test fills in, and notes each requested move
 * through Record. The object is the installed host from construction until destruction, which
 * leaves none installed.
 */
#include "FakeEventHost.h"

namespace testsupport {

FakeEventHost::FakeEventHost() { tesActionEventHost::Install(this); }

FakeEventHost::~FakeEventHost() { tesActionEventHost::Install(nullptr); }

void FakeEventHost::Record(const std::string& move)
{
    performed.push_back(move);
    if (afterMove) afterMove();
}

bool FakeEventHost::ChangePage(int32_t reference)
{
    bool found = false;
    // Looked up before Record, whose afterMove may change the pages; an unknown uid is still
    // recorded.
    for (const PageChoice& page : pages) found = found || page.uid == reference;
    Record("page:" + std::to_string(reference));
    return found;
}

bool FakeEventHost::GoToLabel(const std::string& name)
{
    Record("label:" + name);
    return !name.empty();
}

ASVariant* FakeEventHost::GetVariable(const std::string& name, bool create)
{
    auto found = variables.find(name);
    if (found != variables.end()) return &found->second;
    return create ? &variables[name] : nullptr;
}

bool FakeEventHost::CollectThreads(std::vector<std::string>& names) const
{
    names = threads;
    return hasCurrentPage;
}

bool FakeEventHost::CollectLabels(std::vector<std::string>& names) const
{
    names = labels;
    return hasCurrentPage;
}

} // namespace testsupport
