/*
 * Works on the users of a TpLogIn section through ids that last for one opening of the list. Open
 * has to run first: it writes the ids Find compares and leaves next_ where Add goes on.
 */
#include "app/ui/UserListModel.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "platform/DialogCheck.h"
#include <algorithm>

const QString UserListModel::kNoAdminText = QStringLiteral("Musi być zdefiniowany użytkownik \nz priorytetem 0");

UserListModel::UserListModel(TpLogIn& section) : section_(section) {}

std::vector<UserListModel::Line> UserListModel::Open()
{
    next_ = 0;
    std::vector<Line> lines;
    for (Tav_Element* item : section_.GetUsers()) {
        auto* user = static_cast<Tav_Login*>(item);
        user->SetId(next_);
        Line line;
        line.id = next_++;
        user->GetText(line.text);
        lines.push_back(line);
    }
    return lines;
}

Tav_Login* UserListModel::Find(int32_t id) const
{
    for (Tav_Element* item : section_.GetUsers())
        if (item->GetId() == id)
            return static_cast<Tav_Login*>(item);
    return nullptr;
}

QString UserListModel::TextOf(int32_t id) const
{
    QString text;
    if (const Tav_Login* user = Find(id))
        user->GetText(text);
    return text;
}

int32_t UserListModel::Add(std::unique_ptr<Tav_Login> user)
{
    if (!user)
        return -1;
    const int32_t id = next_;
    user->SetId(id);
    // The section takes the user over before its answer is known, so the pointer is not touched
    // again after a refusal.
    if (!section_.AddUser(user.release()))
        return -1;
    // Deleting never lowers next_, so an id is not reused while the list is open.
    ++next_;
    return id;
}

bool UserListModel::Delete(int32_t id)
{
    Tav_Login* user = Find(id);
    return user && section_.DeleteUser(user);
}

QString UserListModel::SaveRefusal() const
{
    if (!section_.HasNoUsers() && !section_.HasAdminUser())
        return kNoAdminText;
    return QString();
}

int UserListModel::SortedPosition(const QStringList& texts, const QString& text)
{
    // The texts must already be sorted by PolishLess. For "Adam", "Ewa", "Ewa" a further "Ewa"
    // gives 3.
    const auto at = std::upper_bound(texts.begin(), texts.end(), text, DialogCheck::PolishLess);
    return int(at - texts.begin());
}
