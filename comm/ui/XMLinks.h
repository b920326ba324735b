#pragma once
#include "comm/ui/LinkForms.h"
#include <QDialog>
#include <memory>

class NetDocument;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class Tav_Link;

// "Połączenia": the device links (or, in server mode, the server links) of the project, edited in
// the dialog of their kind. Changes reach the project at once; closing the list keeps them (saved
// in run time, marked modified in the editor). In run time "Połącz" ends the list with the chosen
// link for the caller to dial; every other way out ends it as cancelled.
class XMLinks : public QDialog {
    Q_OBJECT
public:
    explicit XMLinks(QWidget* parent = nullptr);
    ~XMLinks() override;
    void SetDocument(NetDocument* document);
    void SetServerMode();
    Tav_Link* GetChosenLink() const { return chosen_; }

    // Without a document the dialog ends at once as cancelled.
    int exec() override;
    void reject() override;

    // "Nowe", a double click on a line, "Usuń" and "Połącz".
    void NewLink();
    void EditLine(QListWidgetItem* item);
    void DeleteSelected();
    void Connect();


    // The controls, for tests.
    QListWidget* List() const { return list_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* ConnectButton() const { return connect_; }
    QPushButton* OkButton() const { return ok_; }

private:
    NetDocument* document_ = nullptr;
    int mode_ = LinkListForm::DeviceLinks;
    std::unique_ptr<LinkListForm> form_;
    Tav_Link* chosen_ = nullptr;
    bool closing_ = false;
    QListWidget* list_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* ok_ = nullptr;

    void Fill();
    void InsertLine(const QString& name, int32_t id);
    // Edits a link in the dialog of the list's kind; true on OK.
    bool Edit(Tav_Link& link);
    void KeepChanges();
};
