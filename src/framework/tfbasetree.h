#pragma once

#include "commandbar.h"
#include "fieldpanel.h"
#include "tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"
#include "core/treetable.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The frame of the category trees (goods types, areas, storage locations ...): the tree
// on the left, the selected node's fields on the right. A node's code is its parent's
// code and four more characters, at most five levels deep. Changes are cached and
// written by Save.
class TFBaseTree : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseTree(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    pk::Dataset *table() { return &m_table; }
    FieldPanel *panel() const { return m_panel; }
    const QString &currentCode() const { return m_currentCode; }

public Q_SLOTS:
    void pm_PNodeClick();
    void pm_CNodeClick();
    // True when nothing is left unsaved.
    virtual bool pm_SaveClick();
    void pm_DeleteClick();
    void pm_CancelClick();
    void sbt_QuitClick();
    void TVClick(QTreeWidgetItem *item);

protected:
    enum class AddMode { Sibling = 1, Child = 2 };

    // The declaration, made by the concrete tree in its constructor; the nodes show their
    // name unless a caption is declared.
    void setTree(const QString &table, const QString &codeColumn, const QString &nameColumn);
    void setCaption(const pk::CategoryCaption &caption) { m_caption = caption; }
    void buildTree();
    // Opens the edit table; trees with look-ups fill their lists here as well.
    virtual void OpenData();

    // On a branch installation: no adding, saving or deleting from the buttons and keys.
    void restrictToHeadOffice();
    QWidget *nameEdit() const { return m_panel->field(m_nameColumn); }

    // The tree's own checks before its changes are written; false (after telling the user)
    // stops the save.
    virtual bool checkBeforeSave() { return true; }
    // Writes the cached changes; a tree with more to write in the same transaction extends it.
    virtual void writeChanges();

    virtual void TableNewRecord();
    virtual void TableAfterScroll();
    virtual void nodeSelected(QTreeWidgetItem *item);
    // After a node has been appended by Add sibling / Add child.
    virtual void nodeAdded() {}
    void addNode(AddMode mode);

    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

    pk::Dataset m_table;
    pk::Document m_document{m_table};

private:
    bool settlePendingChanges();
    void giveFreshCode();
    // Selects the node of a code again (after the tree was rebuilt, or a delete refused).
    void selectNode(const QString &code);

    QString m_tableName;
    QString m_codeColumn;
    QString m_nameColumn;
    QString m_currentCode;
    pk::CategoryCaption m_caption;
    AddMode m_addMode = AddMode::Sibling;
    QTreeWidget *m_tree = nullptr;
    FieldPanel *m_panel = nullptr;
    QLabel *m_hint = nullptr;
    CommandBar::Command m_sibling, m_child, m_save, m_delete;
    bool m_opened = false;
};
