#pragma once
#include <QString>

class Archive;

// A point group: a name; group g owns the internal points whose block field is -600 - g.
class TagBlokWew {
public:
    virtual ~TagBlokWew() = default;

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    bool IsUsed() const { return !name_.isEmpty(); }

    // Name line and an int32 that reading ignores.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

private:
    QString name_;
};
