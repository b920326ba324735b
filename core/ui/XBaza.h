#pragma once
#include "core/Adres.h"
#include <QDialog>
#include <functional>

class BazaDocument;

// "Punkty": the points-database editor, and in select mode the point picker of the whole program.
class XBaza : public QDialog {
    Q_OBJECT
public:
    explicit XBaza(QWidget* parent = nullptr);
    ~XBaza() override;

    void SetDocument(BazaDocument* document);
    void SetSelectMode();
    // Preselects the item of the address (negative: none).
    void SetPointRef(Adres address);
    // The address of the chosen item, or -1.
    Adres GetPointRef() const;

    // The picker over a document: select mode, preselected on the address when it is 0 or more.
    // On OK the chosen address (which may be -1) becomes the project's last picked address and is
    // returned; Cancel gives -1.
    static Adres PickPoint(BazaDocument& document, Adres address, QWidget* parent = nullptr);
    // The same over the active document of the main window; -1 without one.
    static Adres PickPoint(Adres address, QWidget* parent = nullptr);
    using ActiveDocument = std::function<BazaDocument*()>;
    static void SetActiveDocument(ActiveDocument provider);
    // The active document of the main window, or null (dialogs that name points use it).
    static BazaDocument* GetActiveDocument();
    // Tests answer the picker without a window: the answerer gets the preselected address and
    // gives the picked one (-1: cancelled). Returns the previous answerer; an empty one restores
    // the dialog.
    using PickAnswerer = std::function<Adres(Adres preselected)>;
    static PickAnswerer SetPickAnswerer(PickAnswerer answerer);
};
