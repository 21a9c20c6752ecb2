#include "SpareAttachment.h"

#include "Attach.h"
#include "ReadThreads.h"

#include <utility>

namespace fb {

namespace {

void detach(Firebird::IAttachment *attachment)
{
    if (attachment)
        detachDatabase(attachment);
}

} // namespace

SpareAttachment::~SpareAttachment() { close(); }

Firebird::IAttachment *SpareAttachment::take(const ConnectionParams &params)
{
    Firebird::IAttachment *kept = nullptr;
    {
        std::lock_guard lock(mutex_);
        kept = std::exchange(attachment_, nullptr);
    }
    if (kept && sameConnection(params_, params))
        return kept;
    detach(kept);
    return nullptr;
}

void SpareAttachment::keep(const ConnectionParams &params, Firebird::IAttachment *attachment)
{
    {
        std::lock_guard lock(mutex_);
        if (!closed_ && !attachment_) {
            attachment_ = attachment;
            params_ = params;
            return;
        }
    }
    detach(attachment);
}

// Called on the window's thread when a view goes: the detach is a round trip to the server,
// and over a link that has gone silent it would hold the window as long as the link is
// silent, so it runs on a housekeeping thread.
void SpareAttachment::close()
{
    Firebird::IAttachment *kept = nullptr;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        kept = std::exchange(attachment_, nullptr);
    }
    if (kept)
        readthreads::runAside([kept] { detach(kept); });
}

} // namespace fb
