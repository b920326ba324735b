/*
 * Keeps one user's entry and moves it between its callers and the project record. Get gives out
 * the sealed password, and Set takes that same text as unchanged.
 */
#include "app/Tav_Login.h"
#include "platform/Archive.h"

// The empty password stays pending until a save: creating users (as reading a file does) hashes
// nothing.
Tav_Login::Tav_Login() = default;

void Tav_Login::Set(const QString& password, const QString& name, int level)
{
    // Compared before the cut, as a stored form may be longer than kMaxPassword.
    if (password != password_.Line())
        password_ = StoredPassword::FromPlain(password.left(kMaxPassword));
    name_ = name.left(kMaxName);
    level_ = level;
}

void Tav_Login::Get(QString& password, QString& name, int& level)
{
    password = password_.Seal();
    name = name_;
    level = level_;
}

void Tav_Login::GetText(QString& text) const
{
    text = name_ + QStringLiteral(" (") + QString::number(level_) + QLatin1Char(')');
}

bool Tav_Login::Matches(const QString& password, const QString& name)
{
    // The name goes first, so Verify runs only for the named user.
    return name == name_ && password_.Verify(password);
}

void Tav_Login::Load(Archive& ar)
{
    name_ = ar.ReadLine();
    password_ = StoredPassword::FromLine(ar.ReadLine());
    level_ = ar.ReadInt32();
    ar.ReadInt32();   // reserved
}

void Tav_Login::Save(Archive& ar)
{
    ar.WriteLine(name_);
    ar.WriteLine(password_.Seal());
    ar.WriteInt32(level_);
    // Fills the field that Load reads and drops.
    ar.WriteInt32(0);
}
