#include "SpareAttachment.h"

#include "Attach.h"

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

void SpareAttachment::close()
{
    Firebird::IAttachment *kept = nullptr;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        kept = std::exchange(attachment_, nullptr);
    }
    detach(kept);
}

} // namespace fb
