#pragma once

class AddressSpace;
class PointsDatabase;

// What a section reaches of the open project: its points database and the address space through
// which every value is read and written. The document hands itself out as this, never whole.
class ProjectValues {
public:
    virtual PointsDatabase& Database() = 0;
    virtual AddressSpace& Values() = 0;

protected:
    ~ProjectValues() = default;
};
