#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class BazaDocument;

// What an item of the points tree stands for.
enum class BazaKind : int {
    None = -1,
    Root = 0,
    InternalFolder,   // "Punkty wewnętrze"
    IoFolder,         // "Punkty i/o"
    SystemFolder,     // "Punkty systemowe"
    TextFolder,       // "Punkty tekstowe"
    DatabaseFolder,   // "Bazy Danych"
    Channel,
    Block,
    SystemVar,
    Group,
    Database,         // a database, table or field, by its item id
    Point,
    TextPoint,
};

// An item's identity: its kind, and its index in its own table (channel, block, group, point,
// text-point slot, system variable, database item id; 0 for the root and the folders). Kind and
// index are kept apart, so that no index can pass for another kind.
struct BazaRef {
    BazaKind kind = BazaKind::None;
    int32_t index = 0;

    bool IsNone() const { return kind == BazaKind::None; }
    bool operator==(const BazaRef&) const = default;
};

// The commands of the editor's context menu.
enum class BazaCmd : int {
    Separator,
    Properties,   // "Własności"
    Rename,       // "Zmiana nazwy"
    New,          // "Nowy punkt wewnętrzy", "Nowy kanał", "Nowy Punkt tekstowy", "Nowy Blok", "Nowy Punkt"
    Array,        // "Tablica"
    Group,        // "Grupa"
    Copy,         // "Kopiuj"
    Delete,       // "Usuń"
    Save,         // "Zapisz Bazę"
};

struct BazaMenuEntry {
    BazaCmd command = BazaCmd::Separator;
    QString text;
};

// One item of the tree.
struct BazaItem {
    BazaRef ref;
    QString text;
    bool leaf = false;   // shown with the leaf image (points, variables, text points, fields)
    BazaItem* parent = nullptr;
    std::vector<std::unique_ptr<BazaItem>> children;

    int Row() const;
};

// What the tree tells the widget that shows it. Every change of the items goes through here.
class BazaTreeListener {
public:
    // The item (with its children) now stands at item.Row() of its parent.
    virtual void ItemInserted(BazaItem& item) = 0;
    // The item and its children are about to go.
    virtual void ItemRemoving(BazaItem& item) = 0;
    virtual void ItemTextChanged(BazaItem& item) = 0;
    // A new item is to be scrolled into view.
    virtual void ItemToShow(BazaItem& item) = 0;
    // "Zmiana nazwy": the item's label is to be edited.
    virtual void RenameRequested(BazaItem& item) = 0;

protected:
    ~BazaTreeListener() = default;
};

// The record dialogs that the commands open.
class BazaDialogs {
public:
    // True when the dialog ended with OK (the record may have changed).
    virtual bool EditChannel(int channel) = 0;
    virtual bool EditBlock(int block) = 0;
    virtual bool EditPoint(int point) = 0;
    // "Parametry tablicy": false when cancelled.
    virtual bool AskArray(QString& prefix, int& size) = 0;

protected:
    ~BazaDialogs() = default;
};

// The points-database editor and point picker without its window: the items built from the tables,
// the chosen and current item, the address of an item, and every command of the editor with its
// questions and messages. In select mode (the picker) nothing changes the project.
class BazaTree {
public:
    static constexpr int kShortNameMax = 14;    // channels and blocks
    static constexpr int kNameMax = 32;         // points and groups
    static constexpr int kTextNameMax = 254;    // text points

    BazaTree() = default;
    BazaTree(const BazaTree&) = delete;
    BazaTree& operator=(const BazaTree&) = delete;

    void SetDocument(BazaDocument* document) { document_ = document; }
    BazaDocument* Document() const { return document_; }
    void SetSelectMode(bool on = true) { selectMode_ = on; }
    bool IsSelectMode() const { return selectMode_; }
    void SetListener(BazaTreeListener* listener) { listener_ = listener; }
    void SetDialogs(BazaDialogs* dialogs) { dialogs_ = dialogs; }

    // ---- Items and addresses ----
    // The address of an item, -1 for one without (root, folders, groups).
    static Adres AddressOf(BazaRef ref);
    // The item of an address; `unchanged` for a negative address and for the group addresses.
    static BazaRef RefOf(Adres address, BazaRef unchanged);

    // The chosen item (what the dialog returns), and its address.
    void SetPointRef(Adres address) { chosen_ = RefOf(address, chosen_); }
    Adres GetPointRef() const { return AddressOf(chosen_); }
    BazaRef Chosen() const { return chosen_; }
    void SetChosen(BazaRef ref) { chosen_ = ref; }
    // The item under the selection or last right-clicked.
    BazaRef Current() const { return current_; }
    void SetCurrent(BazaRef ref) { current_ = ref; }

    // The dialog's start: the editor marks the project modified; without a chosen item the
    // project's last picked address is preselected; the items are built. False without a document.
    bool Open();
    // The items from the tables as they stand (no listener calls).
    void Build();
    BazaItem* Root() const { return root_.get(); }
    BazaItem* Find(BazaRef ref) const;
    BazaItem* Folder(BazaKind folder) const;

    // ---- What the editor allows on an item ----
    // The context menu; empty when none opens (select mode, no item, root, system variables and
    // their folder, database items).
    std::vector<BazaMenuEntry> Menu(const BazaItem* item) const;
    bool CanRename(const BazaItem* item) const;
    // Longest name the label editor takes for the kind.
    static int LabelLimit(BazaKind kind);
    bool CanDrag(const BazaItem* item) const;
    static bool IsDragKind(BazaKind kind) { return kind == BazaKind::Point; }
    static bool IsDropTarget(BazaKind kind)
    {
        return kind == BazaKind::InternalFolder || kind == BazaKind::Block || kind == BazaKind::Group;
    }

    // ---- Commands (nothing in select mode or without a document) ----
    // Carries out a menu command on the item; true when the tables changed.
    bool Run(BazaCmd command, BazaItem* item);
    // Label editing ended with a new text: true when the name was stored (else the message was
    // shown and the record keeps its name).
    bool Rename(BazaItem* item, const QString& text);
    // A point dropped on an item; true when it was moved (a drop target was hit).
    bool Drop(BazaItem* source, BazaItem* target);
    // Double click: in select mode the item becomes the chosen one and the project's last picked
    // address; true then (the dialog ends with OK). In the editor its properties open.
    bool DoubleClick(BazaItem* item);
    // "Własności": the record dialog of a channel, block or point.
    void Properties(BazaItem* item);

private:
    BazaDocument* document_ = nullptr;
    BazaTreeListener* listener_ = nullptr;
    BazaDialogs* dialogs_ = nullptr;
    std::unique_ptr<BazaItem> root_;
    BazaRef chosen_;
    BazaRef current_{ BazaKind::Root, 0 };
    bool selectMode_ = false;

    bool Editable() const { return document_ && !selectMode_ && root_; }
    void Inserted(BazaItem* item);
    void Remove(BazaItem* item);
    void Changed();
    QString PointText(int index) const;
    void AddPointsOfBlock(BazaItem* blockItem, int block);
    void AddBlocksOfChannel(BazaItem* channelItem, int channel);

    bool NewItem(BazaItem* item);
    bool NewPoint(BazaItem* parent, int16_t blockField);
    bool NewGroup(BazaItem* folder);
    bool NewArray(BazaItem* folder);
    bool CopyItem(BazaItem* item);
    bool DeleteItem(BazaItem* item);
};
