#pragma once
#include "core/Tav_Element.h"
#include "platform/PasswordHash.h"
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
    // other text is a new plain password, hashed with a new salt when the project is saved. Entries
    // are cut to their widths.
    void Set(const QString& password, const QString& name, int level);
    // Gives the stored form in place of the password (a pending password is hashed for it).
    void Get(QString& password, QString& name, int& level);
    int GetLevel() const { return level_; }
    const QString& GetName() const { return name_; }
    const StoredPassword& GetPassword() const { return password_; }
    // The name, " (", the level and ")".
    void GetText(QString& text) const;
    // A match against an older stored form leaves the password pending for the current form.
    bool Matches(const QString& password, const QString& name);
    // A pending password's hash begun on a worker thread (StoredPassword::SealInBackground).
    void SealInBackground() { password_.SealInBackground(); }

    // The user record. Reading keeps the password line as it is (a plain one stays pending);
    // writing hashes a pending password first.
    void Load(Archive& ar);
    void Save(Archive& ar);

private:
    int id_ = 0;
    int level_ = 0;
    StoredPassword password_;
    QString name_;
};
