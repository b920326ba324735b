#include "app/Tav_Login.h"
#include "platform/Archive.h"
#include "platform/PasswordHash.h"

Tav_Login::Tav_Login() : password_(PasswordHash::Make(QString())) {}

void Tav_Login::Set(const QString& password, const QString& name, int level)
{
    if (password != password_)
        password_ = PasswordHash::Make(password.left(kMaxPassword));
    name_ = name.left(kMaxName);
    level_ = level;
}

void Tav_Login::Get(QString& password, QString& name, int& level) const
{
    password = password_;
    name = name_;
    level = level_;
}

void Tav_Login::GetText(QString& text) const
{
    text = name_ + QStringLiteral(" (") + QString::number(level_) + QLatin1Char(')');
}

bool Tav_Login::Matches(const QString& password, const QString& name) const
{
    return name == name_ && PasswordHash::Verify(password, password_);
}

void Tav_Login::Load(Archive& ar)
{
    name_ = ar.ReadLine();
    password_ = PasswordHash::ToStored(ar.ReadLine());
    level_ = ar.ReadInt32();
    ar.ReadInt32();   // reserved
}

void Tav_Login::Save(Archive& ar) const
{
    ar.WriteLine(name_);
    ar.WriteLine(password_);
    ar.WriteInt32(level_);
    ar.WriteInt32(0);
}
