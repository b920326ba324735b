/*
 * Steps through the archive definitions one at a time, a single DownloadStep per call, so the
 * caller stays free between steps. Begin must come first to rewind; Step then passes over
 * definitions that are not polled directly, and moves to the next when one fails or completes.
 * state_ belongs to the definition at current_ and returns to 0 with every move.
 */
#include "comm/StartupDownload.h"
#include "comm/TagSterArch.h"
#include "core/ElementList.h"

StartupDownload::StartupDownload(ProjectValues* project, ElementList* definitions)
    : project_(project), definitions_(definitions), status_(QStringLiteral("Łączenie ze sterownikami"))
{
}

bool StartupDownload::Begin()
{
    state_ = 0;
    current_ = 0;
    failures_ = 0;
    return definitions_ && !definitions_->IsEmpty();
}

// The call that ends the last definition still returns true. With two definitions, the second not
// direct, it leaves current_ at 1; the next call skips to 2, finds nothing and returns false.
bool StartupDownload::Step()
{
    if (!definitions_)
        return false;
    // Definitions on a modem or network channel are not tried over a serial port of their own.
    TagSterArch* definition = nullptr;
    while (current_ < definitions_->Count()) {
        definition = static_cast<TagSterArch*>(definitions_->GetAt(current_));
        if (definition->IsEnabledDirect(project_))
            break;
        definition = nullptr;
        ++current_;
        state_ = 0;
    }
    if (!definition)
        return false;
    const int32_t result = definition->DownloadStep(project_, state_, done_, total_, 0);
    if (result == TagSterArch::kFailed) {
        // A failure costs only this definition: it is counted, and the next call starts the
        // following one from state 0.
        ++failures_;
        ++current_;
        state_ = 0;
        return true;
    }
    state_ = result;
    // The record count and the access request are the preparation.
    status_ = state_ <= TagSterArch::kAskAccess
        ? QStringLiteral("Inicjowanie")
        : QStringLiteral("Pobieranie danych [%1]...[%2/%3]").arg(current_ + 1).arg(done_).arg(total_);
    if (state_ > TagSterArch::kClearArchive) {
        ++current_;
        state_ = 0;
    }
    return true;
}
