#pragma once
#include <QString>
#include <cstdint>

class ElementList;
class ProjectValues;

// The download of the controller archives at run-time start: the definitions in list order, each
// stepped in the synchronous mode until it is over or has failed, one step a call (the start-up
// window calls once a second). Only definitions on a directly polled channel are stepped; the
// modem state machine downloads the others once it has a call.
class StartupDownload {
public:
    StartupDownload(ProjectValues* project, ElementList* definitions);

    // The first step's preparation; false when there is nothing to download at all.
    bool Begin();
    // One step; false once every definition has been passed (the download is over).
    bool Step();

    // "Łączenie ze sterownikami" until the first step, then "Inicjowanie" or the progress.
    const QString& Status() const { return status_; }
    int32_t Done() const { return done_; }
    int32_t Total() const { return total_; }
    // Definitions whose download failed.
    int32_t Failures() const { return failures_; }
    // The definition being downloaded (0-based).
    int32_t Current() const { return current_; }

private:
    ProjectValues* project_;
    ElementList* definitions_;
    int32_t state_ = 0;
    int32_t done_ = 0;
    int32_t total_ = 0;
    int32_t current_ = 0;
    int32_t failures_ = 0;
    QString status_;
};
