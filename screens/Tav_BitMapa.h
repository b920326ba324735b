#pragma once
#include "platform/DcTypes.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

// The bitmap element: a picture file of the project's folder "BMP" (BitmapFiles), stretched into
// the element's rectangle. Its animation conditions may show another file (a condition's text is
// a file name), make the picture blink or hide it.
//
// The element keeps what the engineer set apart from what run time shows: the chosen file name
// and the blink flag are what the screen file holds, edits and the animation dialog start from;
// the shown name and blink are what the conditions last applied. Saving after run time writes the
// chosen ones.
//
// Repainting (Update, through ElementHost): in the editor every refresh repaints the element; in
// run time only a change of the picture, of its visibility or of its blink phase does, and an
// unchanged element validates its rectangle and draws nothing on the periodic paint.
//
// The editor's pop-up menu and its dialogs are BitmapMenu's (screens/ui).
class Tav_BitMapa : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_BITMAPA;
    // What a rectangle without width becomes (old files): the default size of a picture.
    static constexpr CRect kDefaultRect{0, 0, 50, 50};
    // Longest file name a record may carry.
    static constexpr int kMaxNameBytes = 4096;

    Tav_BitMapa();
    // The copy rule: rectangles, blink, names, reserved words, the picture's size and a deep copy
    // of the conditions (a missing list stays missing); tick and blink phase start at 0.
    Tav_BitMapa(const Tav_BitMapa& other);
    Tav_BitMapa& operator=(const Tav_BitMapa&) = delete;
    ~Tav_BitMapa() override;

    // What the factory makes for type code 7.
    static Tav_ObrElem* Make() { return new Tav_BitMapa; }
    // "&Bitmapa": a new element with the file chosen in the file dialog (ChooseFile); null when
    // the dialog was cancelled. The caller hands it to the view's insert tool.
    static std::unique_ptr<Tav_BitMapa> New(QWidget* parent = nullptr);

    Tav_BitMapa* NewInstance() override { return new Tav_BitMapa; }
    // Another bitmap's settings by the copy rule; other kinds are ignored.
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_BitMapa> Clone() const { return std::make_unique<Tav_BitMapa>(*this); }

    // The shown picture stretched into the rectangle (on a printer through the print mapping).
    // Nothing when hidden, with hint HINT_BEZ_RYSOWANIA, on the periodic paint after a refresh
    // that validated the element, or when the file is missing or cannot be decoded. A rectangle
    // without width becomes kDefaultRect first.
    void Draw(Dc* dc, int hint) override;
    // The refresh of every view update (see the class comment). A null view asks for nothing.
    void Update(CVitrel2View* view, int hint) override;

    // The list becomes a copy of the given one (made when missing); every copied condition's text
    // becomes the element's file name.
    void SetAnimations(const ElementList* list) override;
    ElementList* GetAnimations() override { return anims_.Get(); }
    AnimList& Animations() { return anims_; }
    // A screen hit at the rectangle's top-left corner when a condition tests the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;

    // Placing ends: the rectangle as dragged. The picture's file must exist, or be made empty and
    // handed to the picture editor (CreateAndEdit); otherwise "Niezdefiniowana bitmapa" and the
    // element refuses its place (KeepPlaced), so the insert tool drops it.
    void CreateEnd(const CPoint& p) override;
    bool KeepPlaced() const override { return placed_; }

    // The editor's pop-up menu (BitmapMenu).
    void ContextMenu(int x, int y) override;

    // Reads the record of the file version: version 0 has a 16-bit rectangle of left, top, width
    // and height; 1 to 3 a 32-bit one; 4 adds the reserved words. A name without a '.' gets
    // ".bmp"; names are reduced to bare ones. 1 when read; a short or damaged record throws
    // FileError and leaves the element as it was.
    int Load(Archive& ar) override;
    // Writes type code 7 and the newest record (the chosen name and blink); 0 when the archive
    // failed.
    int Save(Archive& ar) override;

    // The file dialog "Otwórz bitmapę" (BitmapFileDialog), opened in the folder "BMP" on the
    // chosen name: the chosen file's bare name becomes the element's. False when cancelled.
    bool ChooseFile(QWidget* parent = nullptr);
    // The picture's file exists and can be read.
    bool FileExists() const;
    // Makes an empty file of the chosen name unless a file of that name is there, then runs the
    // picture editor on it and waits until it ends; true when the editor could be started.
    bool CreateAndEdit();
    // "Orginał": the rectangle takes the shown picture's own size (its right and bottom move). A
    // picture that cannot be read leaves the rectangle as it is.
    void SetOriginalSize();

    // The chosen name (what the screen file holds).
    const QString& GetFileName() const { return fileName_; }
    // The chosen name (reduced to a bare name, ".bmp" added without a '.'), shown from now on.
    void SetFileName(const QString& name);
    // The name shown now: an animation's in run time.
    const QString& GetShownName() const { return shownName_; }
    // The file of the chosen name; empty without a project or a name.
    QString PicturePath() const;

    int GetBlink() const { return blink_; }
    void SetBlink(int blink);
    // The blink the conditions last applied.
    int IsBlinking() const { return shownBlink_; }
    // The hidden half of the blink (ticks 5 to 9 of a blinking picture in run time).
    bool IsHidden() const { return hidden_; }
    int32_t GetTick() const { return tick_; }
    // The picture's own size, found by the last successful paint (or by "Orginał").
    CSize GetImageSize() const { return imageSize_; }
    int32_t GetReservedFlag() const { return reservedFlag_; }
    void SetReservedFlag(int32_t flag) { reservedFlag_ = flag; }
    int32_t GetReservedColour() const { return reservedColour_; }
    void SetReservedColour(int32_t colour) { reservedColour_ = colour; }

private:
    uint8_t blink_ = 0;
    uint8_t shownBlink_ = 0;
    QString fileName_;
    QString shownName_;
    AnimList anims_;
    bool hidden_ = false;
    int32_t tick_ = 0;
    CSize imageSize_;
    int32_t reservedFlag_ = 0;
    int32_t reservedColour_ = 0;
    bool placed_ = true;

    void Assign(const Tav_BitMapa& other);
};
