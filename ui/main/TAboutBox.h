#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

// The about box: the program's name and picture, its version and the version
// of the connected ECU.
class TAboutBox : public QDialog
{
public:
    // What the main window hands over when it opens the box.
    struct Content
    {
        QString mainCaption;          // the main window's caption
        QString keptLabelVersione;    // the main window's kept "LabelVersione" text
        QString keptLabelVersioneCpu; // ... and its kept "LabelVersioneCpu" text
        bool demoMode = false;
        int ecuVersion = 0; // identification byte 3
    };

    explicit TAboutBox(QWidget* owner = nullptr);

    // Opens the box modally over owner and frees it when it closes
    // (MenuAboutClick of the main window).
    static void run(QWidget* owner, const Content& content);

    // Fills caption, picture and texts.
    void prepare(const Content& content, const QString& picturePath = defaultPicturePath());

    // The picture built into the program.
    static QString defaultPicturePath();
    // The program's icon (also built in).
    static QIcon programIcon();
    // Loads the picture and centres it in the panel; false (and no picture)
    // when it cannot be loaded.
    bool loadPicture(const QString& path);

    // The build's version, after the dictionary's "Versione" label.
    static const char* const VersionText;
    // Design text.
    static const char* const NoticeText;
    // The notice in the user's language.
    static constexpr const char* KeyNotice = "LabelNotice";
    static constexpr int NoticeLength = 60;

    QFrame* Panel1 = nullptr;
    QLabel* ImageAbout = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* LabelVersioneCpu = nullptr;
    QLabel* LabelNotice = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
