#pragma once
#include <QString>
#include <memory>

class Dc;

// Base of every item that can stand in an ElementList. The links belong to the list that holds
// the item: it writes them when it inserts the item, and an item is in at most one list at a time.
class Tav_Element {
public:
    Tav_Element() = default;
    // A copy is a new item: it is in no list, whatever the original's links were.
    Tav_Element(const Tav_Element&) : prev_(nullptr), next_(nullptr) {}
    Tav_Element& operator=(const Tav_Element&) { return *this; }

    virtual int GetId() { return 0; }
    // Copies the settings of an item of the same class into this one.
    virtual void CopyFrom(const Tav_Element& other) { (void)other; }
    // A new default item of the same class, owned by the caller.
    virtual Tav_Element* NewInstance() { return nullptr; }
    // A new item of the same class with this one's settings (NewInstance, then CopyFrom), in no
    // list; null for a class that makes no new instances.
    std::unique_ptr<Tav_Element> Clone() const
    {
        // NewInstance keeps the interface's non-const form; it only makes a fresh item.
        std::unique_ptr<Tav_Element> copy(const_cast<Tav_Element*>(this)->NewInstance());
        if (copy)
            copy->CopyFrom(*this);
        return copy;
    }
    virtual void SetId(int id) { (void)id; }
    // The one-line text for list dialogs; the base leaves the text unchanged.
    virtual void GetDescription(QString& text) { (void)text; }
    // Opens the item's own dialog; 1 when the user pressed OK.
    virtual int Edit() { return 0; }
    virtual ~Tav_Element() = default;
    // Draws the item with the given update hint (HintObr).
    virtual void Draw(Dc* dc, int hint) { (void)dc; (void)hint; }

    Tav_Element* GetPrev() const { return prev_; }
    Tav_Element* GetNext() const { return next_; }
    void SetPrev(Tav_Element* item) { prev_ = item; }
    void SetNext(Tav_Element* item) { next_ = item; }

private:
    Tav_Element* prev_ = nullptr;
    Tav_Element* next_ = nullptr;
};
