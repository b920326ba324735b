/*
 * Builds the project tree of points, channels, blocks, groups, text points and databases from the
 * document's tables, and carries out the editor's commands on it. Open and Build create the items;
 * Run checks a command against the item's own menu and hands it to the method that does the work.
 * Such a method changes the table first, then marks the document modified, then updates the items
 * and tells the listener. An item holds a kind and a table index, not the record, so the two sides
 * agree only while both are changed together. In select mode a double click picks an item instead
 * of opening its properties.
 */
#include "core/ui/BazaTree.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/PointsDatabase.h"
#include "platform/Prompt.h"
#include <limits>

namespace {

const QString kFolderTexts[] = {
    QStringLiteral("Punkty wewnętrze"), QStringLiteral("Punkty i/o"), QStringLiteral("Punkty systemowe"),
    QStringLiteral("Punkty tekstowe"),  QStringLiteral("Bazy Danych"),
};
// Runs parallel to kFolderTexts, and Build reaches the folders by position (0 internal, 1 i/o, 2
// system, 3 text, 4 databases), so a change of order has to be made in all three places.
constexpr BazaKind kFolders[] = { BazaKind::InternalFolder, BazaKind::IoFolder, BazaKind::SystemFolder,
                                  BazaKind::TextFolder, BazaKind::DatabaseFolder };

const QString kPointFull = QStringLiteral("Dodanie punktu nie jest możliwe");
const QString kChannelFull = QStringLiteral("Dodanie kanału nie jest możliwe");
const QString kBlockFull = QStringLiteral("Dodanie bloku nie jest możliwe");
const QString kDeleteAll = QStringLiteral("Wykasowane zostaną wszystkie przyłączone elementy !!!\nKasować ???");

void Warn(const QString& text) { Prompt::Show(text, Prompt::Ok | Prompt::IconWarning); }

bool Confirm(const QString& text, unsigned icon)
{
    // Only OK counts as consent; any other answer leaves the data alone.
    return Prompt::Show(text, Prompt::OkCancel | icon) == Prompt::AnswerOk;
}

// A new point as the editor makes it: internal or of a block, register 0, limits 0 .. 1000.
PktRec NewPointRecord(int16_t blockField)
{
    PktRec p;
    p.block = blockField;
    p.reg = 0;
    p.format = 0;
    p.unit = -1;
    p.max = 1000;
    p.min = 0;
    return p;
}

// A point's block field holds three things: 0 and above is a block number, GRUPA_PKT_BAZA and
// below is a group, and the values between mean an internal point without a group. Group 0 is
// stored as GRUPA_PKT_BAZA itself and group 3 as GRUPA_PKT_BAZA - 3; Build undoes this with the
// same subtraction.
int16_t GroupField(int group) { return int16_t(GRUPA_PKT_BAZA - group); }

// Appends a new item at the end of the parent's children.
BazaItem* AppendItem(BazaItem* parent, BazaRef ref, const QString& text, bool leaf)
{
    // The parent's vector owns the item through a unique_ptr, so the returned pointer stays valid
    // when siblings are added or removed and the vector moves its elements. The listener is not
    // told here; that is left to the caller.
    auto item = std::make_unique<BazaItem>();
    item->ref = ref;
    item->text = text;
    item->leaf = leaf;
    item->parent = parent;
    parent->children.push_back(std::move(item));
    return parent->children.back().get();
}

// Inserts a new item right after its sibling.
BazaItem* InsertItemAfter(BazaItem* sibling, BazaRef ref, const QString& text, bool leaf)
{
    BazaItem* parent = sibling->parent;
    auto item = std::make_unique<BazaItem>();
    item->ref = ref;
    item->text = text;
    item->leaf = leaf;
    item->parent = parent;
    // The raw pointer is taken before the move, since item is empty after it. The sibling must
    // have a parent, so the root cannot be passed.
    BazaItem* raw = item.get();
    parent->children.insert(parent->children.begin() + sibling->Row() + 1, std::move(item));
    return raw;
}

// Databases, their tables and the tables' fields (the leaves).
void AddDatabaseNodes(BazaItem* parent, const std::vector<DatabaseNode>& nodes, int depth)
{
    for (const DatabaseNode& node : nodes) {
        // Build starts at depth 0, so databases are at 0, tables at 1 and fields at 2, where the
        // leaf flag begins.
        BazaItem* item = AppendItem(parent, { BazaKind::Database, node.id }, node.text, depth >= 2);
        AddDatabaseNodes(item, node.children, depth + 1);
    }
}

}   // namespace

int BazaItem::Row() const
{
    // The row is searched for on every call, because siblings shift when items come and go. The
    // root counts as row 0, and -1 means the parent does not hold the item.
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return -1;
}

// ---- Items and addresses ----

Adres BazaTree::AddressOf(BazaRef ref)
{
    // Each kind has its own address range that begins at its ADR_ constant, and a point's address
    // is its bare index. A negative index, or a kind without addresses, gives -1.
    const int32_t i = ref.index;
    switch (ref.kind) {
    case BazaKind::Point: return i >= 0 ? i : -1;
    case BazaKind::Channel: return i >= 0 ? ADR_KANAL + i : -1;
    case BazaKind::Block: return i >= 0 ? ADR_BLOK + i : -1;
    case BazaKind::SystemVar: return i >= 0 ? ADR_SYS + i : -1;
    case BazaKind::TextPoint: return i >= 0 ? ADR_TEKST + i : -1;
    case BazaKind::Database:
        // The limit is subtracted from the maximum rather than tested after the addition, because
        // ADR_BAZA + i could overflow before it was compared.
        return i >= 0 && i <= std::numeric_limits<Adres>::max() - ADR_BAZA ? ADR_BAZA + i : -1;
    default: return -1;   // root, folders, groups
    }
}

BazaRef BazaTree::RefOf(Adres address, BazaRef unchanged)
{
    // The reverse of AddressOf. The tests climb through the range starts, so each needs only an
    // upper bound: ADR_BLOK + 2 fails the first two, passes the third and gives block 2. This
    // holds only while the constants rise in this order and the tests keep it. A negative address,
    // or one in the group range, returns the caller's own reference.
    if (address < 0)
        return unchanged;
    if (address < ADR_KANAL)
        return { BazaKind::Point, address };
    if (address < ADR_BLOK)
        return { BazaKind::Channel, address - ADR_KANAL };
    if (address < ADR_SYS)
        return { BazaKind::Block, address - ADR_BLOK };
    if (address < ADR_TEKST)
        return { BazaKind::SystemVar, address - ADR_SYS };
    if (address < ADR_GRUPA)
        return { BazaKind::TextPoint, address - ADR_TEKST };
    if (address < ADR_BAZA)
        return unchanged;   // groups are never picked
    return { BazaKind::Database, address - ADR_BAZA };
}

bool BazaTree::Open()
{
    if (!document_)
        return false;
    // Opening the editor counts as a change of the project; picking does not.
    if (!selectMode_)
        document_->SetModifiedFlag();
    // A choice made before Open is kept; otherwise the last picked address is taken up again, and
    // a negative one means there is none.
    if (chosen_.IsNone()) {
        const Adres last = document_->Database().GetLastPickedAddr();
        if (last >= 0)
            SetPointRef(last);
    }
    current_ = { BazaKind::Root, 0 };
    Build();
    return true;
}

// A point's address equals its index, so the index can be passed as it stands.
QString BazaTree::PointText(int index) const { return document_->Values().GetAddrName(index); }

void BazaTree::Build()
{
    // The whole old tree is destroyed here and the listener is not told, so no BazaItem pointer
    // obtained earlier may be used after Build.
    root_.reset();
    if (!document_)
        return;
    root_ = std::make_unique<BazaItem>();
    root_->ref = { BazaKind::Root, 0 };
    root_->text = document_->GetTitle();
    BazaItem* folders[5];
    for (int f = 0; f < 5; ++f)
        folders[f] = AppendItem(root_.get(), { kFolders[f], 0 }, kFolderTexts[f], false);

    AddDatabaseNodes(folders[4], document_->DatabaseTree(), 0);

    const int sysVars = AddressSpace::GetSysVarCount();
    for (int n = 0; n < sysVars; ++n)
        AppendItem(folders[2], { BazaKind::SystemVar, n }, AddressSpace::GetSysVarName(n), true);

    // A slot with an empty name is free and gets no item. The reference keeps the slot number, so
    // an item's row and its index may differ.
    TextPointSlots& texts = document_->TextPoints();
    for (int s = 0; s < texts.GetCount() && s < MAX_TEKST; ++s) {
        const QString name = texts.GetName(s);
        if (!name.isEmpty())
            AppendItem(folders[3], { BazaKind::TextPoint, s }, name, true);
    }

    PointsDatabase& db = document_->Database();
    // Without tables the databases, system variables and text points are still shown; the internal
    // and i/o folders stay empty.
    if (!db.HasTables())
        return;
    const PktRec* points = db.GetPoints();
    const int pointCnt = db.GetPointCnt();

    // Points in table order under their group, their block or the internal folder: one pass.
    std::vector<std::vector<int>> ofGroup(size_t(db.GetGroupCnt()));
    std::vector<std::vector<int>> ofBlock(size_t(db.GetBlockCnt()));
    std::vector<int> internal;
    for (int i = 0; i < pointCnt; ++i) {
        const PktRec& p = points[i];
        if (!p.IsUsed())
            continue;
        // Sorts the point by its block field, as GroupField lays it out. A block or group number
        // past the end of its table gives the point no item, which also keeps the vectors from
        // being indexed out of range.
        if (p.block >= 0) {
            if (p.block < int(ofBlock.size()))
                ofBlock[size_t(p.block)].push_back(i);
        } else if (p.block > GRUPA_PKT_BAZA) {
            internal.push_back(i);
        } else {
            // The reverse of GroupField: a field of GRUPA_PKT_BAZA - 2 gives group 2.
            const int g = GRUPA_PKT_BAZA - p.block;
            if (g < int(ofGroup.size()))
                ofGroup[size_t(g)].push_back(i);
        }
    }

    // Groups come before the ungrouped points, and each group number below the count gets an item
    // even without a name. NewGroup relies on that when a slot is reused.
    for (int g = 0; g < int(ofGroup.size()); ++g) {
        BazaItem* group = AppendItem(folders[0], { BazaKind::Group, g }, db.GetGroups()[g].GetName(), false);
        for (int i : ofGroup[size_t(g)])
            AppendItem(group, { BazaKind::Point, i }, PointText(i), true);
    }
    for (int i : internal)
        AppendItem(folders[0], { BazaKind::Point, i }, PointText(i), true);

    const KanalRec* channels = db.GetChannels();
    const BlokRec* blocks = db.GetBlocks();
    for (int c = 0; c < db.GetChannelCnt(); ++c) {
        if (!channels[c].IsUsed())
            continue;
        BazaItem* channel = AppendItem(folders[1], { BazaKind::Channel, c }, channels[c].name, false);
        // A block names its channel, not the other way round, so the block table is scanned once
        // for each used channel. A block whose channel is not in use is not shown, and neither are
        // its points.
        for (int b = 0; b < db.GetBlockCnt(); ++b) {
            if (blocks[b].channel != c || !blocks[b].IsUsed())
                continue;
            BazaItem* block = AppendItem(channel, { BazaKind::Block, b }, blocks[b].name, false);
            for (int i : ofBlock[size_t(b)])
                AppendItem(block, { BazaKind::Point, i }, PointText(i), true);
        }
    }
}

BazaItem* BazaTree::Find(BazaRef ref) const
{
    if (!root_ || ref.IsNone())
        return nullptr;
    // Depth-first search with its own stack. The children are pushed in reverse so that the
    // leftmost is taken first, and items are visited in the order they appear on screen.
    std::vector<BazaItem*> stack{ root_.get() };
    while (!stack.empty()) {
        BazaItem* item = stack.back();
        stack.pop_back();
        if (item->ref == ref)
            return item;
        for (auto it = item->children.rbegin(); it != item->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

BazaItem* BazaTree::Folder(BazaKind folder) const
{
    if (!root_)
        return nullptr;
    // Looks only at the root's direct children, where Build puts the folders.
    for (const auto& child : root_->children)
        if (child->ref.kind == folder)
            return child.get();
    return nullptr;
}

// ---- What the editor allows ----

std::vector<BazaMenuEntry> BazaTree::Menu(const BazaItem* item) const
{
    // Run accepts a command only if it stands in this list, so an entry added or removed here also
    // permits or forbids the command itself. An empty list means nothing can be done with the
    // item.
    std::vector<BazaMenuEntry> menu;
    if (!Editable() || !item)
        return menu;
    const BazaKind k = item->ref.kind;
    if (k == BazaKind::Root || k == BazaKind::SystemFolder || k == BazaKind::SystemVar || k == BazaKind::Database)
        return menu;
    const bool record = k == BazaKind::Channel || k == BazaKind::Block || k == BazaKind::Group
        || k == BazaKind::Point || k == BazaKind::TextPoint;
    // Entries without a text, such as separators, get an empty string.
    auto add = [&](BazaCmd command, const char* text = nullptr) {
        menu.push_back({ command, text ? QString::fromUtf8(text) : QString() });
    };
    if (record) {
        add(BazaCmd::Properties, "Własności");
        add(BazaCmd::Rename, "Zmiana nazwy");
        add(BazaCmd::Separator);
    }
    switch (k) {
    case BazaKind::InternalFolder:
    case BazaKind::Group: add(BazaCmd::New, "Nowy punkt wewnętrzy"); break;
    case BazaKind::IoFolder: add(BazaCmd::New, "Nowy kanał"); break;
    case BazaKind::TextFolder: add(BazaCmd::New, "Nowy Punkt tekstowy"); break;
    case BazaKind::Channel: add(BazaCmd::New, "Nowy Blok"); break;
    case BazaKind::Block: add(BazaCmd::New, "Nowy Punkt"); break;
    default: break;
    }
    if (k == BazaKind::InternalFolder) {
        add(BazaCmd::Array, "Tablica");
        add(BazaCmd::Group, "Grupa");
    }
    // Groups are left out: they can be renamed and given points, but neither copied nor deleted.
    if (k == BazaKind::Channel || k == BazaKind::Block || k == BazaKind::Point || k == BazaKind::TextPoint) {
        add(BazaCmd::Copy, "Kopiuj");
        add(BazaCmd::Separator);
        add(BazaCmd::Delete, "Usuń");
    }
    add(BazaCmd::Separator);
    add(BazaCmd::Save, "Zapisz Bazę");
    return menu;
}

bool BazaTree::CanRename(const BazaItem* item) const
{
    // Rename checks this again itself, so a view that asks for a rename without checking first is
    // still refused.
    if (!Editable() || !item)
        return false;
    switch (item->ref.kind) {
    case BazaKind::Channel:
    case BazaKind::Block:
    case BazaKind::Group:
    case BazaKind::Point:
    case BazaKind::TextPoint: return true;
    default: return false;
    }
}

int BazaTree::LabelLimit(BazaKind kind)
{
    // The warnings in Rename spell these limits out as numbers, so a changed limit needs a new
    // text there.
    switch (kind) {
    case BazaKind::Channel:
    case BazaKind::Block: return kShortNameMax;
    case BazaKind::TextPoint: return kTextNameMax;
    default: return kNameMax;
    }
}

bool BazaTree::CanDrag(const BazaItem* item) const { return Editable() && item && IsDragKind(item->ref.kind); }

// ---- Changes of the items ----

void BazaTree::Inserted(BazaItem* item)
{
    // The item must already be in place with all its children, because the listener hears of the
    // top item only; that is why callers add blocks and points first. Showing comes second, as the
    // listener has to know the item by then.
    if (listener_) {
        listener_->ItemInserted(*item);
        listener_->ItemToShow(*item);
    }
}

void BazaTree::Remove(BazaItem* item)
{
    BazaItem* parent = item->parent;
    if (!parent)
        return;
    // The listener is told while the item still exists and has its row. The erase then destroys
    // the item and everything under it, so the caller's pointer must not be used afterwards. The
    // root has no parent and is never removed.
    if (listener_)
        listener_->ItemRemoving(*item);
    parent->children.erase(parent->children.begin() + item->Row());
}

void BazaTree::Changed() { document_->SetModifiedFlag(); }

void BazaTree::AddPointsOfBlock(BazaItem* blockItem, int block)
{
    // Adds items without telling the listener; the caller reports the block or its channel once it
    // is filled.
    PointsDatabase& db = document_->Database();
    for (int i = 0; i < db.GetPointCnt(); ++i) {
        const PktRec& p = db.GetPoints()[i];
        if (p.IsUsed() && p.block == block)
            AppendItem(blockItem, { BazaKind::Point, i }, PointText(i), true);
    }
}

void BazaTree::AddBlocksOfChannel(BazaItem* channelItem, int channel)
{
    PointsDatabase& db = document_->Database();
    for (int b = 0; b < db.GetBlockCnt(); ++b) {
        const BlokRec& block = db.GetBlocks()[b];
        // The block item is created first and then filled, so one call builds both levels below
        // the channel.
        if (block.IsUsed() && block.channel == channel)
            AddPointsOfBlock(AppendItem(channelItem, { BazaKind::Block, b }, block.name, false), b);
    }
}

// ---- Commands ----

bool BazaTree::Run(BazaCmd command, BazaItem* item)
{
    if (!Editable() || !item)
        return false;
    // Only what the item's menu offers.
    bool offered = false;
    for (const BazaMenuEntry& entry : Menu(item))
        offered = offered || entry.command == command;
    if (!offered || command == BazaCmd::Separator)
        return false;
    // Set only once the command is accepted, so a refused one leaves the current item as it was.
    // The result is true when items were added, deleted or, for a reused group, relabelled;
    // Properties, Rename and Save give false.
    current_ = item->ref;
    switch (command) {
    case BazaCmd::Properties: Properties(item); return false;
    case BazaCmd::Rename:
        // This only asks the view to start editing the label; the typed text comes back later
        // through the method Rename.
        if (listener_ && CanRename(item))
            listener_->RenameRequested(*item);
        return false;
    case BazaCmd::New: return NewItem(item);
    case BazaCmd::Array: return NewArray(item);
    case BazaCmd::Group: return NewGroup(item);
    case BazaCmd::Copy: return CopyItem(item);
    case BazaCmd::Delete: return DeleteItem(item);
    case BazaCmd::Save: document_->SaveDatabase(); return false;
    case BazaCmd::Separator: break;
    }
    return false;
}

bool BazaTree::NewPoint(BazaItem* parent, int16_t blockField)
{
    // The table gives out the index, so the record is added before the item exists; a negative
    // index means there was no room, and nothing has changed.
    const int index = document_->Database().AddPoint(NewPointRecord(blockField), 0);
    if (index < 0) {
        Warn(kPointFull);
        return false;
    }
    Changed();
    // New points and new text points become the chosen item; new channels, blocks and groups do
    // not.
    chosen_ = { BazaKind::Point, index };
    Inserted(AppendItem(parent, chosen_, PointText(index), true));
    return true;
}

bool BazaTree::NewItem(BazaItem* item)
{
    PointsDatabase& db = document_->Database();
    const BazaRef ref = item->ref;
    switch (ref.kind) {
    // The three parents differ only in the block field: -1 for a plain internal point, a coded
    // group number, or the block's own index.
    case BazaKind::InternalFolder: return NewPoint(item, -1);
    case BazaKind::Group: return NewPoint(item, GroupField(ref.index));
    case BazaKind::Block: return NewPoint(item, int16_t(ref.index));
    case BazaKind::IoFolder: {
        // No structure is asked for and -1 stands where CopyItem passes the source channel.
        const int c = db.AddChannel(KanalRec(), 0, -1);
        if (c < 0) {
            Warn(kChannelFull);
            return false;
        }
        Changed();
        BazaItem* channel = AppendItem(item, { BazaKind::Channel, c }, db.GetChannels()[c].name, false);
        // A reused slot may still own named blocks of a damaged file: show what the tables hold.
        AddBlocksOfChannel(channel, c);
        Inserted(channel);
        return true;
    }
    case BazaKind::Channel: {
        BlokRec tpl;
        // The channel number is cut to eight bits here, so it must lie between 0 and 255.
        tpl.channel = uint8_t(ref.index);
        tpl.type = BLOK_FLAGA;
        tpl.start = 0;
        tpl.count = 0;
        const int b = db.AddBlock(tpl, 0, -1);
        if (b < 0) {
            Warn(kBlockFull);
            return false;
        }
        Changed();
        // The template was given no name here, so the label is read from the record that was
        // added.
        BazaItem* block = AppendItem(item, { BazaKind::Block, b }, db.GetBlocks()[b].name, false);
        AddPointsOfBlock(block, b);
        Inserted(block);
        return true;
    }
    case BazaKind::TextFolder: {
        const int s = document_->TextPoints().Add();
        if (s < 0) {
            Warn(kPointFull);
            return false;
        }
        Changed();
        chosen_ = { BazaKind::TextPoint, s };
        Inserted(AppendItem(item, chosen_, document_->TextPoints().GetName(s), true));
        return true;
    }
    default: return false;
    }
}

bool BazaTree::NewGroup(BazaItem* folder)
{
    PointsDatabase& db = document_->Database();
    const int g = db.AddGroup();
    if (g < 0) {
        Warn(QStringLiteral("Dodanie Grupy punktów nie jest możliwe"));
        return false;
    }
    Changed();
    const QString name = db.GetGroups()[g].GetName();
    // A slot without a name is already shown (groups below the count always are): it takes the name.
    if (BazaItem* shown = Find({ BazaKind::Group, g })) {
        shown->text = name;
        if (listener_) {
            listener_->ItemTextChanged(*shown);
            listener_->ItemToShow(*shown);
        }
        return true;
    }
    // The new group lands at the end of the folder, after any ungrouped points; the next Build
    // lists it with the other groups, ahead of them.
    Inserted(AppendItem(folder, { BazaKind::Group, g }, name, false));
    return true;
}

bool BazaTree::NewArray(BazaItem* folder)
{
    if (!dialogs_)
        return false;
    QString prefix;
    int size = 0;
    // A cancelled dialog or a size below 1 ends the command before anything is added.
    if (!dialogs_->AskArray(prefix, size) || size < 1)
        return false;
    PointsDatabase& db = document_->Database();
    PktRec first = NewPointRecord(-1);
    // Names run from 0 to size - 1: prefix "P" with size 3 gives P_0, P_1 and P_2.
    first.name = QStringLiteral("%1_%2").arg(prefix).arg(0);
    const int index = db.AddPoint(first, 1);
    if (index < 0) {
        Warn(QStringLiteral("Dodanie Tablicy punktów nie jest możliwe"));
        return false;
    }
    Changed();
    BazaItem* firstItem = AppendItem(folder, { BazaKind::Point, index }, PointText(index), true);
    // The first point is reported before its dialog opens, so the view already has the item while
    // the user edits it.
    if (listener_)
        listener_->ItemInserted(*firstItem);
    // The dialog's answer is not used: after a cancel the remaining points are still added, from
    // the first one as it stands.
    dialogs_->EditPoint(index);
    // Whatever the point dialog left in the first point is the template of the others.
    PktRec tpl = db.GetPoints()[index];
    for (int k = 1; k < size; ++k) {
        tpl.name = QStringLiteral("%1_%2").arg(prefix).arg(k);
        const int i = db.AddPoint(tpl, 1);
        // When the table fills up, the points made so far stay and the command still counts as
        // done.
        if (i < 0) {
            Warn(QStringLiteral("Dodanie wszystkich punktów tablicy nie jest możliwe"));
            break;
        }
        BazaItem* item = AppendItem(folder, { BazaKind::Point, i }, PointText(i), true);
        if (listener_)
            listener_->ItemInserted(*item);
    }
    // Only the first point is brought into view, after the whole array is in place.
    if (listener_)
        listener_->ItemToShow(*firstItem);
    return true;
}

bool BazaTree::CopyItem(BazaItem* item)
{
    PointsDatabase& db = document_->Database();
    const int src = item->ref.index;
    switch (item->ref.kind) {
    case BazaKind::Point: {
        // Works on a copy of the record, with the name cleared so that the new point does not
        // carry the source's name. The block field is kept, so the copy belongs under the same
        // parent and is inserted beside its source.
        PktRec copy = db.GetPoints()[src];
        copy.name.clear();
        const int i = db.AddPoint(copy, 0);
        if (i < 0) {
            Warn(kPointFull);
            return false;
        }
        Changed();
        Inserted(InsertItemAfter(item, { BazaKind::Point, i }, PointText(i), true));
        return true;
    }
    case BazaKind::TextPoint: {
        const int s = document_->TextPoints().Copy(src);
        if (s < 0) {
            Warn(kPointFull);
            return false;
        }
        Changed();
        Inserted(InsertItemAfter(item, { BazaKind::TextPoint, s }, document_->TextPoints().GetName(s), true));
        return true;
    }
    case BazaKind::Block: {
        const BlokRec& source = db.GetBlocks()[src];
        BlokRec tpl;
        // Only these four settings are carried over. AddBlock is not told the source block, and
        // the points shown below are those the tables hold for the new number.
        tpl.channel = source.channel;
        tpl.type = source.type;
        tpl.start = source.start;
        tpl.count = source.count;
        const int b = db.AddBlock(tpl, 0, -1);
        if (b < 0) {
            Warn(kBlockFull);
            return false;
        }
        Changed();
        BazaItem* block = InsertItemAfter(item, { BazaKind::Block, b }, db.GetBlocks()[b].name, false);
        AddPointsOfBlock(block, b);
        Inserted(block);
        return true;
    }
    case BazaKind::Channel: {
        // Answering No still copies the channel; the answer only decides whether AddChannel is
        // asked for the structure too.
        const int structure =
            Prompt::Show(QStringLiteral("Kopiować strukturę ?"), Prompt::YesNo | Prompt::IconQuestion) == Prompt::AnswerYes;
        // Taken by value, so the template does not depend on the table that AddChannel is about to
        // write.
        const KanalRec tpl = db.GetChannels()[src];
        const int c = db.AddChannel(tpl, structure, src);
        if (c < 0) {
            Warn(kChannelFull);
            return false;
        }
        Changed();
        BazaItem* channel = InsertItemAfter(item, { BazaKind::Channel, c }, db.GetChannels()[c].name, false);
        // Reads back from the tables whatever now belongs to the new channel, including blocks
        // copied with the structure.
        AddBlocksOfChannel(channel, c);
        Inserted(channel);
        return true;
    }
    default: return false;
    }
}

bool BazaTree::DeleteItem(BazaItem* item)
{
    PointsDatabase& db = document_->Database();
    const int i = item->ref.index;
    switch (item->ref.kind) {
    case BazaKind::Point: {
        PktRec& p = db.GetPoints()[i];
        if (!Confirm(QStringLiteral("Czy kasować punkt: ") + p.name, Prompt::IconQuestion))
            return false;
        // The record stays in its place with an empty name, which frees the slot. Nothing is
        // shifted, so the indexes, and with them the addresses, of the other points remain the
        // same.
        p.name.clear();
        p.block = -1;
        break;
    }
    case BazaKind::Block:
        // The second question warns that the attached elements go too, and it is asked only after
        // OK to the first. A point or a text point needs one question only.
        if (!Confirm(QStringLiteral("Czy kasować blok: ") + db.GetBlocks()[i].name, Prompt::IconQuestion)
            || !Confirm(kDeleteAll, Prompt::IconWarning))
            return false;
        db.DeleteBlock(i);
        break;
    case BazaKind::Channel:
        if (!Confirm(QStringLiteral("Czy kasować kanał: ") + db.GetChannels()[i].name, Prompt::IconQuestion)
            || !Confirm(kDeleteAll, Prompt::IconWarning))
            return false;
        db.DeleteChannel(i);
        break;
    case BazaKind::TextPoint:
        if (!Confirm(QStringLiteral("Czy kasować punkt tekstowy: ") + document_->TextPoints().GetName(i),
                     Prompt::IconQuestion))
            return false;
        document_->TextPoints().Delete(i);
        break;
    default: return false;
    }
    Changed();
    // If the deleted item was the current one, its parent takes over. This must come before
    // Remove, which destroys the item and with it the reference and parent pointer read here.
    if (current_ == item->ref)
        current_ = item->parent->ref;
    Remove(item);
    return true;
}

bool BazaTree::Rename(BazaItem* item, const QString& text)
{
    // A null text is refused without a word, while an empty but non-null one gets the warning
    // below.
    if (!CanRename(item) || text.isNull())
        return false;
    const BazaKind k = item->ref.kind;
    if (text.isEmpty()) {
        // An empty name would free the slot while blocks and points still refer to it.
        Warn(QStringLiteral("Nazwa nie może być pusta"));
        return false;
    }
    if (text.size() > LabelLimit(k)) {
        if (k == BazaKind::Channel || k == BazaKind::Block)
            Warn(QStringLiteral("Nazwa może zawierać maksymalnie 14 znaków"));
        else if (k == BazaKind::TextPoint)
            Warn(QStringLiteral("Nazwa może zawierać maksymalnie 254 znaki"));
        else
            Warn(QStringLiteral("Nazwa może zawierać maksymalnie 32 znaki"));
        return false;
    }
    PointsDatabase& db = document_->Database();
    const int i = item->ref.index;
    switch (k) {
    case BazaKind::Point: db.GetPoints()[i].name = text; break;
    // Text points are renamed by address, so ADR_TEKST is added; the other kinds are reached by
    // their plain table index.
    case BazaKind::TextPoint: document_->TextPoints().Rename(ADR_TEKST + i, text); break;
    case BazaKind::Block: db.GetBlocks()[i].name = text; break;
    case BazaKind::Group: db.GetGroups()[i].SetName(text); break;
    case BazaKind::Channel: db.GetChannels()[i].name = text; break;
    default: return false;
    }
    Changed();
    // The label follows the table, and the listener is told last, when both already hold the new
    // name.
    item->text = text;
    if (listener_)
        listener_->ItemTextChanged(*item);
    return true;
}

bool BazaTree::Drop(BazaItem* source, BazaItem* target)
{
    if (!CanDrag(source) || !target || !IsDropTarget(target->ref.kind) || source == target)
        return false;
    PointsDatabase& db = document_->Database();
    // The index is taken as a point number, so the kinds that IsDragKind admits must be points.
    PktRec* point = db.GetPoint(source->ref.index);
    if (!point)
        return false;
    switch (target->ref.kind) {
    // Moving a point rewrites its block field only; its index stays, and so does its address in
    // the project.
    case BazaKind::InternalFolder: point->block = -1; break;
    case BazaKind::Group: point->block = GroupField(target->ref.index); break;
    case BazaKind::Block: {
        const BlokRec* block = db.GetBlock(target->ref.index);
        if (!block)
            return false;
        point->block = int16_t(target->ref.index);
        // Registers are 16-bit numbers, as the block-to-point copy reads them.
        const int offset = int(uint16_t(point->reg)) - int(block->start);
        // The register must lie within the block. With start 100 and count 10, register 105 has
        // offset 5 and is kept; 110 has offset 10 and is set to 100 with a warning. A block with
        // count 0, as NewItem makes it, always resets the register to its start.
        if (offset < 0 || offset >= block->count) {
            point->reg = int16_t(block->start);
            Warn(QStringLiteral("Zmieniono adres punktu !!!"));
        }
        break;
    }
    default: return false;
    }
    Changed();
    // The item goes to the end of the target's children (also when it came from there).
    BazaItem* oldParent = source->parent;
    // Order matters: the listener hears of the removal while the item still has its old row. The
    // item is then moved out of its slot before the erase, which would otherwise destroy it, so
    // source stays valid with its children and can be reported again at its new place.
    if (listener_)
        listener_->ItemRemoving(*source);
    auto it = oldParent->children.begin() + source->Row();
    std::unique_ptr<BazaItem> moved = std::move(*it);
    oldParent->children.erase(it);
    moved->parent = target;
    target->children.push_back(std::move(moved));
    if (listener_)
        listener_->ItemInserted(*source);
    return true;
}

bool BazaTree::DoubleClick(BazaItem* item)
{
    if (!document_ || !item)
        return false;
    current_ = item->ref;
    // In select mode the double click is the choice itself and returns true. The address is stored
    // in the database so that a later Open can start from it.
    if (selectMode_) {
        chosen_ = item->ref;
        document_->Database().SetLastPickedAddr(GetPointRef());
        return true;
    }
    Properties(item);
    return false;
}

void BazaTree::Properties(BazaItem* item)
{
    if (!Editable() || !item || !dialogs_)
        return;
    PointsDatabase& db = document_->Database();
    const int i = item->ref.index;
    bool accepted = false;
    switch (item->ref.kind) {
    // The record is looked up first, so no dialog opens for an index without one. Only an accepted
    // dialog marks the document as modified.
    case BazaKind::Channel: accepted = db.GetChannel(i) && dialogs_->EditChannel(i); break;
    case BazaKind::Block: accepted = db.GetBlock(i) && dialogs_->EditBlock(i); break;
    case BazaKind::Point: accepted = db.GetPoint(i) && dialogs_->EditPoint(i); break;
    default: break;
    }
    if (accepted)
        Changed();
}
