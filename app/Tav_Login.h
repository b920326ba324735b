#pragma once
#include "core/Tav_Element.h"
#include <QString>

class Archive;

// One user of the project: name, password (stored form only) and access level.
class Tav_Login : public Tav_Element {
public:
    static constexpr int kMaxName = 20;
    static constexpr int kMaxPassword = 10;

    Tav_Login();

    int GetId() override { return id_; }
    void CopyFrom(const Tav_Element& other) override { (void)other; }
    Tav_Element* NewInstance() override { return nullptr; }
    void SetId(int id) override { id_ = id; }
    void GetDescription(QString& text) override { (void)text; }
    int Edit() override { return 0; }
    ~Tav_Login() override = default;
    void Draw(Dc* dc, int hint) override { (void)dc; (void)hint; }

    // The password text equal to the current stored form keeps it (the dialog left it alone); any
    // other text is a new plain password and gets a new salt. Entries are cut to their widths.
    void Set(const QString& password, const QString& name, int level);
    // Gives the stored form in place of the password.
    void Get(QString& password, QString& name, int& level) const;
    int GetLevel() const { return level_; }
    const QString& GetName() const { return name_; }
    const QString& GetStoredPassword() const { return password_; }
    // The name, " (", the level and ")".
    void GetText(QString& text) const;
    bool Matches(const QString& password, const QString& name) const;

    // The user record; a plain password found in the file is turned into the stored form at once.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

private:
    int id_ = 0;
    int level_ = 0;
    QString password_;
    QString name_;
};
