#pragma once
#include "common/QuietRoles.h"
#include "common/TablesProject.h"

// A small project for the archive targets: point 0 "p0" (format 1), an internal point; the clock
// at a fixed time; the journal takes nothing.
class ArchFuzzProject final : public QuietRoles, public TablesProject {
public:
    ArchFuzzProject() : TablesProject(2, 1) {}

    int64_t ProjectTime() override { return 1'709'633'700; }
    int IsRunTime() const override { return 1; }
    bool HasAccess(int) const override { return true; }
    ProjectValues& Project() override { return *this; }
};
