#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// A list item whose Edit a test scripts: each Edit takes the next queued answer (a function that
// may change the item and gives 1 for OK); with none queued Edit gives 0. It counts live items so
// a test sees what was destroyed.
class ListTestItem : public Tav_Element {
public:
    using Answer = std::function<int(ListTestItem&)>;
    static std::deque<Answer>& Answers()
    {
        static std::deque<Answer> answers;
        return answers;
    }
    static int& Alive()
    {
        static int alive = 0;
        return alive;
    }
    // Gives a NewInstance of null, as a class that makes no new items does.
    static bool& Barren()
    {
        static bool barren = false;
        return barren;
    }

    ListTestItem() { ++Alive(); }
    ListTestItem(int id, const QString& text) : id_(id), text_(text) { ++Alive(); }
    ListTestItem(const ListTestItem& other) : Tav_Element(other), id_(other.id_), text_(other.text_) { ++Alive(); }
    ~ListTestItem() override { --Alive(); }

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }
    void CopyFrom(const Tav_Element& other) override
    {
        if (const auto* src = dynamic_cast<const ListTestItem*>(&other)) {
            id_ = src->id_;
            text_ = src->text_;
        }
    }
    Tav_Element* NewInstance() override { return Barren() ? nullptr : new ListTestItem; }
    void GetDescription(QString& text) override { text = text_; }
    int Edit() override
    {
        if (Answers().empty())
            return 0;
        Answer answer = std::move(Answers().front());
        Answers().pop_front();
        return answer(*this);
    }

    const QString& Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }

    // A list of items with these ids, named "e<id>".
    static void Fill(ElementList& list, const std::vector<int>& ids)
    {
        for (int id : ids)
            list.AddTail(new ListTestItem(id, QStringLiteral("e%1").arg(id)));
    }
    static std::vector<int> Ids(const ElementList& list)
    {
        std::vector<int> ids;
        for (Tav_Element* item : list)
            ids.push_back(item->GetId());
        return ids;
    }
    static QStringList Texts(const ElementList& list)
    {
        QStringList texts;
        for (Tav_Element* item : list)
            texts << static_cast<ListTestItem*>(item)->Text();
        return texts;
    }

private:
    int id_ = -1;
    QString text_;
};

// Renames the edited item and confirms; or refuses after changing it.
inline ListTestItem::Answer RenameTo(const QString& text, int result = 1)
{
    return [text, result](ListTestItem& item) {
        item.SetText(text);
        return result;
    };
}

// Resets the scripted state around a test.
struct ListTestItemScope {
    ListTestItemScope()
    {
        ListTestItem::Answers().clear();
        ListTestItem::Barren() = false;
    }
    ~ListTestItemScope()
    {
        ListTestItem::Answers().clear();
        ListTestItem::Barren() = false;
    }
};
