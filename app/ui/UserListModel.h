#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Tav_Login;
class TpLogIn;

// The logic of the users list ("Lista użytkowników"): each line carries an id that finds its user
// (two users of the same name and level show the same text), the lines are kept in Polish order,
// and the list may be saved only with an administrator among the users. The ids are given anew
// each time the list opens and mean nothing outside it.
class UserListModel {
public:
    static const QString kNoAdminText;   // "Musi być zdefiniowany użytkownik \nz priorytetem 0"

    struct Line {
        int32_t id = 0;
        QString text;
    };

    explicit UserListModel(TpLogIn& section);

    // Numbers the users in list order from 0 (their ids) and gives their lines in that order.
    std::vector<Line> Open();
    Tav_Login* Find(int32_t id) const;
    // The user's line text ("name (level)").
    QString TextOf(int32_t id) const;
    // A new user (edited with OK) joins the section with the next id; the section may refuse it
    // (no right to change users), and then it is destroyed. The new id, or -1.
    int32_t Add(std::unique_ptr<Tav_Login> user);
    // Deletes the user of that id from the section.
    bool Delete(int32_t id);
    // "Zapisz": empty when the users may be saved, else the message to show.
    QString SaveRefusal() const;

    // Where a line of this text goes in lines sorted with Polish collation: after the lines that
    // sort equal to it.
    static int SortedPosition(const QStringList& texts, const QString& text);

private:
    TpLogIn& section_;
    int32_t next_ = 0;
};
