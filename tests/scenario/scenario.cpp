#include "scenario.h"

#include "support/testdatabase.h"
#include "support/testhost.h"

#include "app/demodata.h"
#include "core/datasetmodel.h"
#include "entry/pkbase.h"
#include "framework/tfbase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <stdexcept>

namespace pk::scenario {

QList<Command> parse(const QString &text)
{
    QList<Command> commands;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        Command command{n + 1, trimmed, {}};
        qsizetype i = 0;
        while (i < trimmed.size()) {
            while (i < trimmed.size() && trimmed.at(i).isSpace())
                ++i;
            if (i >= trimmed.size())
                break;
            QString word;
            if (trimmed.at(i) == u'"') {
                ++i;
                bool closed = false;
                while (i < trimmed.size()) {
                    const QChar c = trimmed.at(i++);
                    if (c == u'"') {
                        closed = true;
                        break;
                    }
                    if (c == u'\\' && i < trimmed.size()) {
                        const QChar e = trimmed.at(i++);
                        word += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
                    } else {
                        word += c;
                    }
                }
                if (!closed)
                    throw std::runtime_error(QStringLiteral("line %1: unterminated quote").arg(n + 1).toStdString());
            } else {
                while (i < trimmed.size() && !trimmed.at(i).isSpace())
                    word += trimmed.at(i++);
            }
            command.words << word;
        }
        commands << command;
    }
    return commands;
}

namespace {

struct Failure
{
    QString what;
};

[[noreturn]] void failWith(const QString &what)
{
    throw Failure{what};
}

// Text as the user reads it: without "&" accelerators and trailing shortcut texts.
QString normalizedText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        text = text.left(tab);
    static const QRegularExpression shortcut(
        QStringLiteral("(\\(\\s*(F\\d{1,2}|Ctrl\\+\\S+?|Alt\\+\\S+?|Shift\\+\\S+?|Esc)\\s*\\)|\\s+(F\\d{1,2}|Ctrl\\+\\S+|Alt\\+\\S+|Shift\\+\\S+|Esc))\\s*$"));
    text.remove(shortcut);
    return text.trimmed();
}

bool isInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QCheckBox *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

// Types text key by key, as a keyboard with an input method would deliver it.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QString displayedText(QObject *object)
{
    if (auto *a = qobject_cast<QAction *>(object))
        return a->text();
    if (auto *e = qobject_cast<QLineEdit *>(object))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(object))
        return l->text();
    if (auto *c = qobject_cast<QComboBox *>(object))
        return c->currentText();
    if (auto *b = qobject_cast<QAbstractButton *>(object))
        return b->text();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(object))
        return s->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(object))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(object))
        return t->toPlainText();
    if (auto *g = qobject_cast<QGroupBox *>(object))
        return g->title();
    return object->property("text").toString();
}

QString sqlText(const QVariant &value, QMetaType type)
{
    if (value.isNull())
        return QString();
    if (type.id() == QMetaType::Double) {
        // PostgreSQL's NUMERIC arrives as exact text ("12.3400"); compare numbers as numbers.
        QString text = value.metaType().id() == QMetaType::QString ? value.toString() : QString::number(value.toDouble(), 'g', 15);
        if (text.contains(u'.') && !text.contains(u'e')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    }
    if (type.id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

class Runner : public QObject
{
public:
    Runner(Database &db, test::TestHost &host, QList<Command> commands)
        : m_db(db)
        , m_host(host)
        , m_commands(std::move(commands))
    {
    }

    Outcome run()
    {
        QTimer::singleShot(0, this, [this] { step(); });
        m_loop.exec();
        return m_outcome;
    }

private:
    // Each step schedules its successor before it runs, so that a command that opens a
    // modal form (and so waits inside it) does not stop the script: the next commands
    // run inside the form's own event loop.
    void step()
    {
        if (m_done)
            return;
        discoverForms();
        if (m_index >= m_commands.size()) {
            finish({true});
            return;
        }
        const Command &command = m_commands.at(m_index++);
        QTimer::singleShot(0, this, [this] { step(); });
        try {
            execute(command);
            discoverForms();
            if (!m_host.failures.isEmpty())
                failWith(m_host.failures.takeFirst());
        } catch (const Failure &f) {
            finish({false, command.line, command.text, f.what});
        } catch (const DbError &e) {
            finish({false, command.line, command.text, QStringLiteral("database error: ") + e.text()});
        } catch (const std::exception &e) {
            finish({false, command.line, command.text, QString::fromUtf8(e.what())});
        }
    }

    void finish(const Outcome &outcome)
    {
        if (m_done)
            return;
        m_done = true;
        m_outcome = outcome;
        // Close whatever is still open; modal forms end their event loops this way.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
        m_loop.quit();
    }

    void discoverForms()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TFBase *>(w);
            if (!form || !form->isVisible())
                continue;
            const bool known = std::any_of(m_forms.begin(), m_forms.end(), [form](const QPointer<TFBase> &f) { return f == form; });
            if (!known) {
                m_forms << form;
                m_used = nullptr; // the newest opened form becomes current
            }
        }
    }

    TFBase *currentForm()
    {
        if (m_used && m_used->isVisible())
            return m_used;
        for (qsizetype i = m_forms.size() - 1; i >= 0; --i) {
            if (m_forms.at(i) && m_forms.at(i)->isVisible())
                return m_forms.at(i);
        }
        return nullptr;
    }

    TFBase *requireForm()
    {
        TFBase *form = currentForm();
        if (!form)
            failWith(QStringLiteral("no form is open"));
        return form;
    }

    // The current form and the dialogs it has open.
    QList<QWidget *> scope()
    {
        QList<QWidget *> roots;
        if (TFBase *form = currentForm())
            roots << form;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<QDialog *>(w) && !qobject_cast<TFBase *>(w))
                roots << w;
        }
        if (roots.isEmpty())
            failWith(QStringLiteral("no form is open"));
        return roots;
    }

    QObject *find(const QString &name, bool includeHidden = false)
    {
        QList<QWidget *> widgets;
        QList<QAction *> actions;
        for (QWidget *root : scope()) {
            widgets << root << root->findChildren<QWidget *>();
            actions << root->findChildren<QAction *>();
        }
        auto usable = [includeHidden](QWidget *w) { return includeHidden || w->isVisible(); };
        auto pick = [&name](QList<QObject *> found) -> QObject * {
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            if (found.size() > 1)
                failWith(QStringLiteral("\"%1\" is ambiguous (%2 matches)").arg(name).arg(found.size()));
            return found.isEmpty() ? nullptr : found.first();
        };

        QList<QObject *> found;
        for (QWidget *w : widgets)
            if (usable(w) && w->objectName() == name)
                found << w;
        for (QAction *a : actions)
            if ((includeHidden || a->isVisible()) && a->objectName() == name)
                found << a;
        if (QObject *o = pick(found))
            return o;

        for (QWidget *w : widgets)
            if (usable(w) && !w->property("dataField").toString().isEmpty()
                && w->property("dataField").toString().compare(name, Qt::CaseInsensitive) == 0)
                found << w;
        if (QObject *o = pick(found))
            return o;

        const QString wanted = normalizedText(name);
        for (QWidget *w : widgets) {
            if (!usable(w))
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(w); button && normalizedText(button->text()) == wanted)
                found << w;
            else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy() && normalizedText(label->text()) == wanted)
                found << label->buddy();
            else if (auto *group = qobject_cast<QGroupBox *>(w); group && normalizedText(group->title()) == wanted) {
                QList<QWidget *> inputs;
                for (QWidget *child : group->findChildren<QWidget *>())
                    if (isInput(child))
                        inputs << child;
                found << (inputs.size() == 1 ? inputs.first() : group);
            }
        }
        if (QObject *o = pick(found))
            return o;

        for (QAction *a : actions)
            if ((includeHidden || a->isVisible()) && !a->isSeparator() && normalizedText(a->text()) == wanted)
                found << a;
        return pick(found);
    }

    QObject *require(const QString &name, bool includeHidden = false)
    {
        QObject *o = find(name, includeHidden);
        if (!o)
            failWith(QStringLiteral("no widget \"%1\"").arg(name));
        return o;
    }

    template <typename View>
    View *findView(const QString &name)
    {
        if (name == u"grid" || name == u"tree") {
            QList<View *> views;
            // A grid is a table view, a tree a tree view (headers and drop-down lists are views too).
            for (QWidget *root : scope())
                for (View *v : root->findChildren<View *>())
                    if (v->isVisible() && (name == u"tree" ? qobject_cast<QTreeView *>(v) != nullptr : qobject_cast<QTableView *>(v) != nullptr))
                        views << v;
            if (views.size() != 1)
                failWith(QStringLiteral("%1 visible %2s where one was expected").arg(views.size()).arg(name));
            return views.first();
        }
        auto *view = qobject_cast<View *>(require(name));
        if (!view)
            failWith(QStringLiteral("\"%1\" is not a %2").arg(name, name));
        return view;
    }

    static int columnOfField(QAbstractItemView *view, const QString &field)
    {
        QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = model->headerData(c, Qt::Horizontal, DatasetModel::FieldNameRole).toString();
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        }
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == field)
                return c;
        }
        failWith(QStringLiteral("the grid has no column %1").arg(field));
    }

    QModelIndex cellIndex(QAbstractItemView *view, const QString &rowText, const QString &field)
    {
        bool ok = false;
        const int row = rowText.toInt(&ok);
        if (!ok || row < 1 || row > view->model()->rowCount())
            failWith(QStringLiteral("the grid has %1 rows, not a row %2").arg(view->model()->rowCount()).arg(rowText));
        return view->model()->index(row - 1, columnOfField(view, field));
    }

    static void activate(QWidget *w)
    {
        QWidget *window = w->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    void click(QObject *target)
    {
        if (auto *action = qobject_cast<QAction *>(target)) {
            if (!action->isEnabled())
                failWith(QStringLiteral("\"%1\" is disabled").arg(normalizedText(action->text())));
            action->trigger();
            return;
        }
        auto *widget = qobject_cast<QWidget *>(target);
        if (!widget || !widget->isEnabled())
            failWith(QStringLiteral("cannot click a disabled widget"));
        activate(widget);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->click();
        else
            QTest::mouseClick(widget, Qt::LeftButton);
    }

    void set(QObject *target, const QString &text)
    {
        auto *widget = qobject_cast<QWidget *>(target);
        if (!widget)
            failWith(QStringLiteral("cannot type into an action"));
        if (!widget->isEnabled())
            failWith(QStringLiteral("the widget is disabled"));
        activate(widget);
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (edit->isReadOnly())
                failWith(QStringLiteral("the edit is read-only"));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            typeText(edit, text);
            edit->clearFocus();
            Q_EMIT edit->editingFinished();
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            const int index = combo->findText(text);
            if (index < 0 && !combo->isEditable())
                failWith(QStringLiteral("the list has no entry \"%1\"").arg(text));
            combo->setFocus();
            if (index >= 0) {
                // As a user's choice: the list's own signals follow.
                combo->setCurrentIndex(index);
                Q_EMIT combo->activated(index);
                Q_EMIT combo->textActivated(combo->itemText(index));
            } else {
                combo->lineEdit()->selectAll();
                QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
                typeText(combo->lineEdit(), text);
            }
            combo->clearFocus();
        } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            if (text != u"true" && text != u"false")
                failWith(QStringLiteral("a check box takes true or false"));
            if (box->isChecked() != (text == u"true"))
                box->click();
        } else if (auto *date = qobject_cast<QDateEdit *>(widget)) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid())
                failWith(QStringLiteral("not a date: %1").arg(text));
            date->setDate(d);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            spin->setFocus();
            spin->selectAll();
            typeText(spin, text);
            spin->clearFocus();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            plain->setPlainText(text);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            for (QRadioButton *radio : group->findChildren<QRadioButton *>()) {
                if (normalizedText(radio->text()) == normalizedText(text)) {
                    radio->click();
                    return;
                }
            }
            failWith(QStringLiteral("no choice \"%1\" in \"%2\"").arg(text, group->title()));
        } else {
            failWith(QStringLiteral("cannot set a %1").arg(QString::fromLatin1(widget->metaObject()->className())));
        }
    }

    void key(const QString &keys, QWidget *target)
    {
        const QKeySequence sequence = QKeySequence::fromString(keys);
        if (sequence.isEmpty())
            failWith(QStringLiteral("unknown keys %1").arg(keys));
        const QKeyCombination combination = sequence[0];
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : requireForm();
        activate(target);
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }

    bool isReadOnly(QObject *o)
    {
        if (auto *e = qobject_cast<QLineEdit *>(o))
            return e->isReadOnly();
        if (auto *v = qobject_cast<QAbstractItemView *>(o))
            return v->editTriggers() == QAbstractItemView::NoEditTriggers;
        if (auto *p = qobject_cast<QPlainTextEdit *>(o))
            return p->isReadOnly();
        if (auto *s = qobject_cast<QAbstractSpinBox *>(o))
            return s->isReadOnly();
        return o->property("readOnly").toBool();
    }

    bool isOpen(const QString &formClass)
    {
        return std::any_of(m_forms.begin(), m_forms.end(),
                           [&](const QPointer<TFBase> &f) { return f && f->isVisible() && f->formClass() == formClass; });
    }

    QString argument(const Command &c, int i)
    {
        if (i >= c.words.size())
            failWith(QStringLiteral("missing argument"));
        return c.words.at(i);
    }

    void expectBox(const Command &c, test::TestHost::Box::Kind kind, bool prefix)
    {
        const QString text = argument(c, 2);
        test::TestHost::Box *box = m_host.takeUncheckedBox();
        if (!box)
            failWith(QStringLiteral("no message box was shown"));
        const QString kindName = box->kind == test::TestHost::Box::Kind::Question ? QStringLiteral("question") : QStringLiteral("message");
        const bool textMatches = prefix ? box->text.startsWith(text) : box->text == text;
        if (box->kind != kind || !textMatches || (c.words.size() > 3 && box->title != c.words.at(3)))
            failWith(QStringLiteral("%1 \"%2\" titled \"%3\"").arg(kindName, box->text, box->title));
    }

    void execute(const Command &c)
    {
        const QString verb = c.words.value(0);
        const QString arg1 = c.words.value(1);
        if (verb == u"sql") {
            m_db.exec(argument(c, 1));
        } else if (verb == u"seed") {
            if (arg1 != u"demo")
                failWith(QStringLiteral("only \"seed demo\" is known"));
            fillDemoData(m_db);
            m_host.reloadSettings();
        } else if (verb == u"setting") {
            setting(argument(c, 1), argument(c, 2));
        } else if (verb == u"rights") {
            m_host.rightsByClass.insert(argument(c, 1), argument(c, 2).toInt());
        } else if (verb == u"deny") {
            m_host.denied.insert(argument(c, 1));
        } else if (verb == u"now") {
            const QDateTime now = QDateTime::fromString(argument(c, 1) + u' ' + c.words.value(2, QStringLiteral("00:00:00")),
                                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!now.isValid())
                failWith(QStringLiteral("not a time: %1").arg(c.text));
            m_host.setNow(now);
        } else if (verb == u"card") {
            m_host.cardReader().present(argument(c, 1));
        } else if (verb == u"nocard") {
            m_host.cardReader().remove();
        } else if (verb == u"answer") {
            if (arg1 != u"yes" && arg1 != u"no")
                failWith(QStringLiteral("answer yes or answer no"));
            m_host.answers.enqueue(arg1 == u"yes");
        } else if (verb == u"file") {
            if (arg1 == u"cancel")
                m_host.files.enqueue(std::nullopt);
            else
                m_host.files.enqueue(FileChoice{argument(c, 1), c.words.value(2, QStringLiteral("1")).toInt()});
        } else if (verb == u"pick") {
            m_host.picks.enqueue(arg1 == u"cancel" ? std::nullopt : std::optional<QString>(argument(c, 1)));
        } else if (verb == u"openBase") {
            QString result;
            ::openBase(argument(c, 1), result, 0, c.words.value(2, QStringLiteral("0")).toInt());
        } else if (verb == u"openFrmBase") {
            ::openFrmBase(argument(c, 1), c.words.value(2), QString(), c.words.value(3, QStringLiteral("0")).toInt(),
                          c.words.value(4, QStringLiteral("0")).toInt());
        } else if (verb == u"use") {
            for (const QPointer<TFBase> &f : m_forms)
                if (f && f->isVisible() && f->formClass() == arg1)
                    m_used = f;
            if (!m_used || m_used->formClass() != arg1)
                failWith(QStringLiteral("%1 is not open").arg(arg1));
        } else if (verb == u"click") {
            click(require(argument(c, 1)));
        } else if (verb == u"key") {
            QWidget *target = nullptr;
            if (c.words.size() > 2)
                target = c.words.at(2) == u"grid" || c.words.at(2) == u"tree" ? findView<QAbstractItemView>(c.words.at(2))
                                                                              : qobject_cast<QWidget *>(require(c.words.at(2)));
            key(argument(c, 1), target);
        } else if (verb == u"set") {
            set(require(argument(c, 1)), argument(c, 2));
        } else if (verb == u"focus") {
            auto *w = qobject_cast<QWidget *>(require(argument(c, 1)));
            if (!w)
                failWith(QStringLiteral("cannot focus an action"));
            activate(w);
            w->setFocus();
        } else if (verb == u"row") {
            auto *view = findView<QAbstractItemView>(argument(c, 1));
            const QModelIndex index = cellIndex(view, argument(c, 2), view->model()->headerData(0, Qt::Horizontal, DatasetModel::FieldNameRole).toString());
            view->setCurrentIndex(index.siblingAtColumn(std::max(0, view->currentIndex().column())));
        } else if (verb == u"cell") {
            auto *view = findView<QAbstractItemView>(argument(c, 1));
            const QModelIndex index = cellIndex(view, argument(c, 2), argument(c, 3));
            view->setCurrentIndex(index);
            if (!(view->model()->flags(index) & Qt::ItemIsEditable) || view->editTriggers() == QAbstractItemView::NoEditTriggers)
                failWith(QStringLiteral("the cell is read-only"));
            if (!view->model()->setData(index, argument(c, 4), Qt::EditRole))
                failWith(QStringLiteral("the cell did not take \"%1\"").arg(argument(c, 4)));
        } else if (verb == u"header") {
            auto *view = qobject_cast<QTableView *>(findView<QAbstractItemView>(argument(c, 1)));
            if (!view)
                failWith(QStringLiteral("not a grid"));
            const int column = columnOfField(view, argument(c, 2));
            QHeaderView *header = view->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        } else if (verb == u"node") {
            auto *tree = findView<QTreeView>(argument(c, 1));
            node(tree, argument(c, 2));
        } else if (verb == u"tab") {
            tab(argument(c, 1));
        } else if (verb == u"close") {
            requireForm()->close();
        } else if (verb == u"wait") {
            QTest::qWait(argument(c, 1).toInt());
        } else if (verb == u"expect") {
            expect(c);
        } else {
            failWith(QStringLiteral("unknown command %1").arg(verb));
        }
    }

    void setting(const QString &name, const QString &value)
    {
        const bool on = value == u"true" || value == u"1";
        AccOption option = m_host.accOption();
        if (name == u"bMasterDian")
            m_host.setMasterDian(on);
        else if (name == u"checkGoodsPrice")
            m_host.goodsPriceVisible = on;
        else if (name == u"preview")
            option.setValue(QStringLiteral("PreviewBeforePrint"), on);
        else if (name == u"branch")
            m_host.setBranchNumber(value);
        else if (name == u"operator")
            m_host.setOperatorName(value);
        else if (name == u"user")
            m_host.setUserId(value.toInt());
        else if (name == u"asDitFormat")
            m_host.setDitFormat(value);
        else if (name == u"decimals")
            option.setValue(QStringLiteral("AmountDecimals"), value.toInt());
        else if (!(name.startsWith(u"option.") && option.setValue(name.mid(7), value)))
            failWith(QStringLiteral("unknown setting %1").arg(name));
        m_host.setAccOption(option);
    }

    void node(QTreeView *tree, const QString &text)
    {
        QAbstractItemModel *model = tree->model();
        std::function<QModelIndex(const QModelIndex &)> search = [&](const QModelIndex &parent) -> QModelIndex {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, 0, parent);
                if (index.data().toString() == text)
                    return index;
                if (const QModelIndex inner = search(index); inner.isValid())
                    return inner;
            }
            return {};
        };
        const QModelIndex index = search({});
        if (!index.isValid())
            failWith(QStringLiteral("the tree has no node \"%1\"").arg(text));
        tree->scrollTo(index);
        tree->setCurrentIndex(index);
        activate(tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }

    void tab(const QString &text)
    {
        for (QWidget *root : scope()) {
            for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
                if (!tabs->isVisible())
                    continue;
                for (int i = 0; i < tabs->count(); ++i) {
                    if (normalizedText(tabs->tabText(i)) == normalizedText(text)) {
                        if (!tabs->isTabEnabled(i))
                            failWith(QStringLiteral("the page \"%1\" is disabled").arg(text));
                        tabs->setCurrentIndex(i);
                        return;
                    }
                }
            }
        }
        failWith(QStringLiteral("no page \"%1\"").arg(text));
    }

    void expect(const Command &c)
    {
        using Kind = test::TestHost::Box::Kind;
        const QString what = argument(c, 1);
        if (what == u"message") {
            expectBox(c, Kind::Message, false);
        } else if (what == u"message-starts") {
            expectBox(c, Kind::Message, true);
        } else if (what == u"question") {
            expectBox(c, Kind::Question, false);
        } else if (what == u"no-message") {
            if (test::TestHost::Box *box = m_host.takeUncheckedBox())
                failWith(QStringLiteral("a box \"%1\" titled \"%2\"").arg(box->text, box->title));
        } else if (what == u"text") {
            const QString seen = displayedText(require(argument(c, 2)));
            if (seen != argument(c, 3))
                failWith(QStringLiteral("\"%1\"").arg(seen));
        } else if (what == u"enabled" || what == u"disabled") {
            QObject *o = require(argument(c, 2), true);
            const bool enabled = qobject_cast<QAction *>(o) ? qobject_cast<QAction *>(o)->isEnabled() : qobject_cast<QWidget *>(o)->isEnabled();
            if (enabled != (what == u"enabled"))
                failWith(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        } else if (what == u"visible" || what == u"hidden") {
            QObject *o = require(argument(c, 2), true);
            const bool visible = qobject_cast<QAction *>(o) ? qobject_cast<QAction *>(o)->isVisible() : !qobject_cast<QWidget *>(o)->isHidden();
            if (visible != (what == u"visible"))
                failWith(visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
        } else if (what == u"readonly") {
            if (!isReadOnly(require(argument(c, 2), true)))
                failWith(QStringLiteral("editable"));
        } else if (what == u"cell") {
            auto *view = findView<QAbstractItemView>(argument(c, 2));
            const QString seen = cellIndex(view, argument(c, 3), argument(c, 4)).data().toString();
            if (seen != argument(c, 5))
                failWith(QStringLiteral("\"%1\"").arg(seen));
        } else if (what == u"rows") {
            auto *view = findView<QAbstractItemView>(argument(c, 2));
            if (view->model()->rowCount() != argument(c, 3).toInt())
                failWith(QStringLiteral("%1 rows").arg(view->model()->rowCount()));
        } else if (what == u"sql") {
            QSqlQuery query = m_db.exec(argument(c, 2));
            const QString seen = query.next() ? sqlText(query.value(0), query.record().field(0).metaType()) : QString();
            if (seen != argument(c, 3))
                failWith(QStringLiteral("\"%1\"").arg(seen));
        } else if (what == u"count") {
            QSqlQuery query = m_db.exec(argument(c, 2));
            int rows = 0;
            while (query.next())
                ++rows;
            if (rows != argument(c, 3).toInt())
                failWith(QStringLiteral("%1 rows").arg(rows));
        } else if (what == u"log") {
            const QString formClass = argument(c, 2);
            const int action = argument(c, 3).toInt();
            if (!std::any_of(m_host.log.begin(), m_host.log.end(),
                             [&](const test::TestHost::LogEntry &e) { return e.formClass == formClass && e.action == action; }))
                failWith(QStringLiteral("no such log entry among %1").arg(m_host.log.size()));
        } else if (what == u"sent") {
            const QString window = argument(c, 2);
            const int message = argument(c, 3).toInt();
            const qintptr wParam = argument(c, 4).toLongLong();
            if (!std::any_of(m_host.sent.begin(), m_host.sent.end(), [&](const test::TestHost::Sent &s) {
                    return s.window == window && s.message == message && s.wParam == wParam;
                }))
                failWith(QStringLiteral("no such message among %1 sent").arg(m_host.sent.size()));
        } else if (what == u"open" || what == u"closed") {
            if (isOpen(argument(c, 2)) != (what == u"open"))
                failWith(isOpen(argument(c, 2)) ? QStringLiteral("open") : QStringLiteral("closed"));
        } else if (what == u"file" || what == u"file-hex") {
            QFile file(argument(c, 2));
            if (!file.open(QIODevice::ReadOnly))
                failWith(QStringLiteral("the file cannot be read"));
            const QByteArray bytes = file.readAll();
            if (what == u"file-hex") {
                if (bytes.toHex() != argument(c, 3).toLatin1().toLower())
                    failWith(QString::fromLatin1(bytes.toHex()));
                return;
            }
            QStringDecoder decoder(c.words.value(4, QStringLiteral("UTF-8")).toLatin1().constData());
            if (!decoder.isValid())
                failWith(QStringLiteral("unknown encoding"));
            const QString text = decoder.decode(bytes);
            if (text != argument(c, 3))
                failWith(QStringLiteral("\"%1\"").arg(text));
        } else {
            failWith(QStringLiteral("unknown expectation %1").arg(what));
        }
    }

    Database &m_db;
    test::TestHost &m_host;
    QList<Command> m_commands;
    qsizetype m_index = 0;
    QList<QPointer<TFBase>> m_forms;
    QPointer<TFBase> m_used;
    QEventLoop m_loop;
    bool m_done = false;
    Outcome m_outcome;
};

} // namespace

Outcome runFile(const QString &path, Engine engine, const std::optional<DatabaseUrl> &server)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, 0, QString(), QStringLiteral("cannot read the file")};
    QList<Command> commands;
    try {
        commands = parse(QString::fromUtf8(file.readAll()));
    } catch (const std::runtime_error &e) {
        return {false, 0, QString(), QString::fromUtf8(e.what())};
    }
    try {
        test::ScratchDatabase scratch(test::ScratchDatabase::Content::CurrentSchema, engine, server);
        test::TestHost host(scratch.db());
        Runner runner(scratch.db(), host, commands);
        return runner.run();
    } catch (const DbError &e) {
        return {false, 0, QString(), QStringLiteral("database: ") + e.text()};
    }
}

} // namespace pk::scenario
