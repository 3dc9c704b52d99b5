#pragma once

#include "framework/tfbasecom.h"

class QCheckBox;
class QLabel;
class QSplitter;

// "图片显示": a small floating window showing a goods item's two pictures while its owner
// moves through goods. It has no close button and lives as long as its owner.
class TFBaseFImage : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseFImage(QWidget *owner);

    // Loads the two pictures (file names in the picture folder) with their stretch modes.
    // A missing name or an unreadable file leaves its box empty.
    void showPictures(bool stretch1, bool stretch2, const QString &picture1, const QString &picture2);

    // The folder the pictures are read from: "img" beside the program.
    void setPictureFolder(const QString &folder) { m_folder = folder; }
    QLabel *picture(int which) const { return which == 1 ? m_picture1 : m_picture2; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange(bool vertical);
    void load(QLabel *box, bool stretch, const QString &name);

    QString m_folder;
    QSplitter *m_splitter = nullptr;
    QWidget *m_box1 = nullptr;
    QWidget *m_box2 = nullptr;
    QLabel *m_picture1 = nullptr;
    QLabel *m_picture2 = nullptr;
    QCheckBox *m_vertical = nullptr;
};
