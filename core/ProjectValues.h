#pragma once

class AddressSpace;
class ArchiveStore;
class PointsDatabase;

// What a section reaches of the open project: its points database and the address space through
// which every value is read and written. The document hands itself out as this, never whole.
class ProjectValues {
public:
    virtual PointsDatabase& Database() = 0;
    virtual AddressSpace& Values() = 0;
    // The archive section that values downloaded from controllers go to; null when the project
    // has none.
    virtual ArchiveStore* ArchiveStorage() { return nullptr; }

protected:
    ~ProjectValues() = default;
};
