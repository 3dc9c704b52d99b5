/*
 * Reads a scenario script, splits it into commands, and runs them one by one against a scratch
 * database and a test host, driving the program's forms as a user would. runFile reads and parses
 * the file, sets up a temporary installation directory with its own key, then builds a
 * ScratchDatabase, a TestHost on it and a Runner, whose event loop runs until the script ends or
 * fails. Runner looks up each command by its verb (and, for `expect`, its second word) in a table
 * of CommandForms. It finds widgets and actions in the current form and its open dialogs by object
 * name, data field or visible text. Each step is queued on a single-shot timer before its command
 * runs, so commands go on inside modal forms' loops; the first failure, or a box left unchecked at
 * the end, becomes the Outcome with that command's line and text.
 */
#include "scenario.h"

#include "probeforms.h"
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "app/demodata.h"
#include "core/datasetmodel.h"
#include "devices/installation.h"
#include "entry/pkbase.h"
#include "services/members/devicelibraries.h"
#include "framework/tfbase.h"
#include "framework/tfbasecom.h"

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
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace pk::scenario {

QList<Command> parse(const QString &text)
{
    QList<Command> commands;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // A file saved with CRLF line ends keeps a '\r' after the split on '\n'; dropping it keeps
        // it out of the last word.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Keeps the 1-based line number and the trimmed text for the failure report; the words are
        // filled in below.
        Command command{n + 1, trimmed, {}};
        qsizetype i = 0;
        while (i < trimmed.size()) {
            while (i < trimmed.size() && trimmed.at(i).isSpace())
                ++i;
            if (i >= trimmed.size())
                break;
            QString word;
            // A quote opens a quoted word only at the start of a word, and the quoted word ends at
            // its closing quote even if no blank follows: `"a"b` gives the two words a and b,
            // while `a"b` stays one word.
            if (trimmed.at(i) == u'"') {
                ++i;
                bool closed = false;
                while (i < trimmed.size()) {
                    const QChar c = trimmed.at(i++);
                    if (c == u'"') {
                        closed = true;
                        break;
                    }
                    // A backslash as the line's last character falls to the else branch and is
                    // kept as itself; the quote is then still open, so the line is refused below.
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

// What a command throws to fail the scenario; Runner::guarded catches it and reports `what`
// against the command that was running.
struct Failure
{
    QString what;
};

// [[noreturn]] lets callers such as columnOfField and formOf end on this call without a return
// statement.
[[noreturn]] void failWith(const QString &what)
{
    throw Failure{what};
}

// Text as the user reads it: without "&" accelerators and trailing shortcut texts.
QString normalizedText(QString text)
{
    // "&&" stands for a literal ampersand, so it is parked as \x01 while the single '&' markers
    // are removed, then put back: "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    // A tab separates an action's text from its shortcut text, so everything after the first tab
    // is dropped.
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        text = text.left(tab);
    // Removes one trailing shortcut, either in parentheses ("Find (F3)", "Save (Ctrl+S)") or after
    // blanks ("Print Ctrl+P"); both become the bare text. The match is anchored at the end, so a
    // shortcut in the middle stays.
    static const QRegularExpression shortcut(
        QStringLiteral("(\\(\\s*(F\\d{1,2}|Ctrl\\+\\S+?|Alt\\+\\S+?|Shift\\+\\S+?|Esc)\\s*\\)|\\s+(F\\d{1,2}|Ctrl\\+\\S+|Alt\\+\\S+|Shift\\+\\S+|Esc))\\s*$"));
    text.remove(shortcut);
    return text.trimmed();
}

// The widget types that count as inputs when a group box's title names the one input inside it, in
// find.
bool isInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QCheckBox *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

// Types text key by key, as a keyboard with an input method would deliver it: one key per
// character, so that a character outside the basic plane arrives as one key holding both of
// its UTF-16 units (an edit refuses a lone half).
void typeText(QWidget *widget, const QString &text)
{
    // toUcs4 yields one code point per element, so each loop pass sends exactly one press and
    // release pair. The key code is 0; only the event's text carries the character.
    for (const char32_t character : text.toUcs4()) {
        const QString key = QString::fromUcs4(&character, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &release);
    }
}

// Text the user reads on an object, for `expect text`. The casts are tried in order, so a check
// box gives its label (as a QAbstractButton), not its state, and a combo box gives its current
// text. Any other object falls back to its "text" property, which is empty when it has none.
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

// Renders the first column of an `expect sql` result in the form a script writes it: NULL as empty
// text, doubles without trailing zeros, a date-time at midnight as a date only, otherwise with
// seconds, and booleans as 1 or 0.
QString sqlText(const QVariant &value, QMetaType type)
{
    if (value.isNull())
        return QString();
    // Examples: the text "12.3400" gives "12.34" and "5.000" gives "5"; the double 2.5 prints as
    // "2.5". Text with an exponent is left as it is, since a zero there belongs to the exponent.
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

// Parses a script argument as an int; any text toInt refuses, such as "1.5" or an empty word,
// fails the command and names the text.
int number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        failWith(QStringLiteral("not a number: %1").arg(text));
    return value;
}

// Declared ahead because isReachable and isSeen call each other.
bool isSeen(QObject *object);

// A menu is seen when it is dropped down, or when the user can drop it down: through what
// shows its own action (a menu bar, a parent menu), or, when nothing shows that action, as
// the pop-up of its parent widget (a context menu, the menu of a button).
bool isReachable(QMenu *menu)
{
    if (menu->isVisible())
        return true;
    // The menu action's associated objects are the menu bars, parent menus or buttons it was added
    // to. When there is any, the menu is as reachable as that action is seen, which recurses up
    // through parent menus to a visible bar.
    if (!menu->menuAction()->associatedObjects().isEmpty())
        return isSeen(menu->menuAction());
    // A hidden menu with no parent widget and no associated objects is never seen.
    return menu->parentWidget() && isSeen(menu->parentWidget());
}

// As the user sees it. A widget is seen when it and every parent are shown, so one on a tab
// page in the back or inside a hidden panel is not (isHidden() only tells whether the widget
// itself was hidden). An action is seen when it is visible and one of the widgets it was
// added to is seen: a tool bar (which shows it on a button, or in its overflow menu when the
// bar is too short), a tool button, a menu the user can reach, or a widget that offers it by
// its key or its context menu. An action added to no widget cannot be reached at all, so it
// is not seen.
bool isSeen(QObject *object)
{
    if (auto *menu = qobject_cast<QMenu *>(object))
        return isReachable(menu);
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->isVisible();
    // An object that is neither a widget nor an action is never seen.
    auto *action = qobject_cast<QAction *>(object);
    if (!action || !action->isVisible())
        return false;
    const QList<QObject *> shownBy = action->associatedObjects();
    return std::any_of(shownBy.begin(), shownBy.end(), isSeen);
}

// require returns only widgets and actions, so for its results the cast to QWidget holds whenever
// the object is not an action.
bool isEnabled(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->isEnabled();
    return qobject_cast<QWidget *>(object)->isEnabled();
}

// A view counts as read-only only when it has no edit trigger at all. Types not listed fall back
// to a "readOnly" property, which reads false when absent, so a button or a label reads as
// editable.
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

// The box as named in failure reports, such as question "Delete?" titled "Confirm".
QString describe(const test::TestHost::Box &box)
{
    const QString kind = box.kind == test::TestHost::Box::Kind::Question ? QStringLiteral("question") : QStringLiteral("message");
    return QStringLiteral("%1 \"%2\" titled \"%3\"").arg(kind, box.text, box.title);
}

// The failure names only what was seen; the wanted text is already in the command line shown in
// the report.
void expectText(const QString &seen, const QString &wanted)
{
    if (seen != wanted)
        failWith(QStringLiteral("\"%1\"").arg(seen));
}

// Fails unless the state seen is the one wanted, naming the state seen.
void expectState(bool seen, bool wanted, const QString &nameWhenTrue, const QString &nameWhenFalse)
{
    if (seen != wanted)
        failWith(seen ? nameWhenTrue : nameWhenFalse);
}

// Runs a parsed script inside its own event loop, one command per timer step. Between steps it
// keeps the index of the next command, the forms opened so far, the form chosen with `use`, the
// card-centre database and, for each box shown, the command that showed it.
class Runner : public QObject
{
public:
    Runner(Database &db, test::TestHost &host, QList<Command> commands)
        : m_db(db)
        , m_host(host)
        , m_commands(std::move(commands))
    {
        // Single shot: every step arms the next one itself, so at most one step is pending. The
        // precise timer type keeps `wait` durations close to what the script asks.
        m_nextStep.setSingleShot(true);
        m_nextStep.setTimerType(Qt::PreciseTimer);
        connect(&m_nextStep, &QTimer::timeout, this, &Runner::step);
    }

    Outcome run()
    {
        // An interval of 0 runs the first step once m_loop starts handling events; exec returns
        // when finish quits the loop.
        m_nextStep.start(0);
        m_loop.exec();
        return m_outcome;
    }

private:
    using Arguments = const QStringList &;
    using Kind = test::TestHost::Box::Kind;

    // A command, or one kind of `expect`, with the number of arguments it takes.
    struct CommandForm
    {
        QStringView verb;
        QStringView what; // the kind of expectation, for `expect` only
        int minArguments;
        int maxArguments;
        // Receives only the arguments, with the one or two words of the command's name already
        // removed.
        void (*run)(Runner &runner, Arguments arguments);

        // Gives "sql" for a plain command and "expect text" for an expectation, as used in
        // argument-count messages.
        QString name() const { return what.isEmpty() ? verb.toString() : QStringLiteral("%1 %2").arg(verb, what); }
        qsizetype wordsOfName() const { return what.isEmpty() ? 1 : 2; }
    };

    // Every command, declared once. The number of arguments is checked before a command
    // runs, so that an unquoted statement or text is refused rather than cut at its first blank.
    static const QList<CommandForm> &commandForms()
    {
        // formOf takes the first entry whose verb matches and whose `what` is empty or equals the
        // second word. Only `expect` entries carry a `what`, so an expectation of an unknown kind
        // matches none, while for other verbs the second word is simply an argument.
        static const QList<CommandForm> forms = {
            {u"sql", {}, 1, 1, [](Runner &r, Arguments a) { r.m_db.exec(a[0]); }},
            {u"seed", {}, 1, 1, [](Runner &r, Arguments a) { r.seed(a[0]); }},
            {u"setting", {}, 2, 2, [](Runner &r, Arguments a) { r.setting(a[0], a[1]); }},
            {u"rights", {}, 2, 2, [](Runner &r, Arguments a) { r.m_host.rightsByClass.insert(a[0], number(a[1])); }},
            {u"deny", {}, 1, 1, [](Runner &r, Arguments a) { r.m_host.denied.insert(a[0]); }},
            {u"now", {}, 1, 1, [](Runner &r, Arguments a) { r.now(a[0]); }},
            {u"card", {}, 1, 1, [](Runner &r, Arguments a) { r.m_host.cardReader().present(a[0]); }},
            {u"nocard", {}, 0, 0, [](Runner &r, Arguments) { r.m_host.cardReader().remove(); }},
            {u"cardcentre", {}, 1, 1, [](Runner &r, Arguments a) { r.cardCentre(a[0]); }},
            {u"centre-sql", {}, 1, 1, [](Runner &r, Arguments a) { r.centre().exec(a[0]); }},
            {u"answer", {}, 1, 1, [](Runner &r, Arguments a) { r.answer(a[0]); }},
            {u"file", {}, 1, 2, [](Runner &r, Arguments a) { r.file(a[0], a.value(1, QStringLiteral("1"))); }},
            {u"pick", {}, 1, 1, [](Runner &r, Arguments a) {
                 // "pick cancel" queues an empty choice, as for a picker the user dismissed; any
                 // other word is queued as the text to pick.
                 r.m_host.picks.enqueue(a[0] == u"cancel" ? std::nullopt : std::optional<QString>(a[0]));
             }},

            {u"openBase", {}, 1, 2, [](Runner &r, Arguments a) { r.openBase(a[0], number(a.value(1, QStringLiteral("0")))); }},
            {u"openFrmBase", {}, 1, 4, [](Runner &r, Arguments a) {
                 // Missing arguments default to an empty text and to 0 for both the rights and the
                 // window tag.
                 r.openFrmBase(a[0], a.value(1), number(a.value(2, QStringLiteral("0"))), number(a.value(3, QStringLiteral("0"))));
             }},
            {u"use", {}, 1, 1, [](Runner &r, Arguments a) { r.use(a[0]); }},
            {u"click", {}, 1, 1, [](Runner &r, Arguments a) { r.click(r.require(a[0])); }},
            {u"key", {}, 1, 2, [](Runner &r, Arguments a) { r.key(a[0], a.size() > 1 ? r.keyTarget(a[1]) : nullptr); }},
            {u"set", {}, 2, 2, [](Runner &r, Arguments a) { r.set(r.require(a[0]), a[1]); }},
            {u"focus", {}, 1, 1, [](Runner &r, Arguments a) { r.focus(a[0]); }},
            {u"row", {}, 2, 2, [](Runner &r, Arguments a) { r.row(a[0], a[1]); }},
            {u"cell", {}, 4, 4, [](Runner &r, Arguments a) { r.editCell(a[0], a[1], a[2], a[3]); }},
            {u"header", {}, 2, 2, [](Runner &r, Arguments a) { r.header(a[0], a[1]); }},
            {u"node", {}, 2, 2, [](Runner &r, Arguments a) { r.node(r.findView<QTreeView>(a[0]), a[1]); }},
            {u"tab", {}, 1, 1, [](Runner &r, Arguments a) { r.tab(a[0]); }},
            {u"close", {}, 0, 0, [](Runner &r, Arguments) { r.requireForm()->close(); }},
            // The next step is queued already: it is put off, and meanwhile the timers run in
            // whichever event loop is current (the runner's, or a modal form's).
            {u"wait", {}, 1, 1, [](Runner &r, Arguments a) { r.m_nextStep.start(r.milliseconds(a[0])); }},

            {u"expect", u"message", 1, 2, [](Runner &r, Arguments a) { r.expectBox(Kind::Message, TextMatch::Whole, a); }},
            {u"expect", u"message-starts", 1, 2, [](Runner &r, Arguments a) { r.expectBox(Kind::Message, TextMatch::Start, a); }},
            {u"expect", u"question", 1, 2, [](Runner &r, Arguments a) { r.expectBox(Kind::Question, TextMatch::Whole, a); }},
            {u"expect", u"no-message", 0, 0, [](Runner &r, Arguments) {
                 // Any box still unchecked at this point fails the expectation, and the report
                 // describes it.
                 if (test::TestHost::Box *box = r.m_host.takeUncheckedBox())
                     failWith(describe(*box));
             }},
            {u"expect", u"text", 2, 2, [](Runner &r, Arguments a) { expectText(displayedText(r.require(a[0])), a[1]); }},
            {u"expect", u"enabled", 1, 1, [](Runner &r, Arguments a) {
                 // Hidden objects are included, so a hidden target still gives a state to compare
                 // instead of failing as "no widget".
                 expectState(isEnabled(r.require(a[0], true)), true, QStringLiteral("enabled"), QStringLiteral("disabled"));
             }},
            {u"expect", u"disabled", 1, 1, [](Runner &r, Arguments a) {
                 expectState(isEnabled(r.require(a[0], true)), false, QStringLiteral("enabled"), QStringLiteral("disabled"));
             }},
            {u"expect", u"visible", 1, 1, [](Runner &r, Arguments a) {
                 // Hidden and unreachable objects are looked up too; otherwise `expect hidden`
                 // could never find what it checks.
                 expectState(isSeen(r.require(a[0], true)), true, QStringLiteral("visible"), QStringLiteral("hidden"));
             }},
            {u"expect", u"hidden", 1, 1, [](Runner &r, Arguments a) {
                 expectState(isSeen(r.require(a[0], true)), false, QStringLiteral("visible"), QStringLiteral("hidden"));
             }},
            {u"expect", u"readonly", 1, 1, [](Runner &r, Arguments a) {
                 expectState(isReadOnly(r.require(a[0], true)), true, QStringLiteral("read-only"), QStringLiteral("editable"));
             }},
            {u"expect", u"cell", 4, 4, [](Runner &r, Arguments a) {
                 // The row is 1-based and the field names a column by field name or by header text
                 // (see columnOfField); the cell's display data is compared as text.
                 expectText(r.cellIndex(r.findView<QAbstractItemView>(a[0]), a[1], a[2]).data().toString(), a[3]);
             }},
            {u"expect", u"rows", 2, 2, [](Runner &r, Arguments a) {
                 const int rows = r.findView<QAbstractItemView>(a[0])->model()->rowCount();
                 if (rows != number(a[1]))
                     failWith(QStringLiteral("%1 rows").arg(rows));
             }},
            {u"expect", u"sql", 2, 2, [](Runner &r, Arguments a) {
                 QSqlQuery query = r.m_db.exec(a[0]);
                 // Only the first column of the first row is compared; a statement that returns no
                 // row compares as empty text, the same as NULL.
                 expectText(query.next() ? sqlText(query.value(0), query.record().field(0).metaType()) : QString(), a[1]);
             }},
            {u"expect", u"centre-sql", 2, 2, [](Runner &r, Arguments a) {
                 QSqlQuery query = r.centre().exec(a[0]);
                 expectText(query.next() ? sqlText(query.value(0), query.record().field(0).metaType()) : QString(), a[1]);
             }},
            {u"expect", u"count", 2, 2, [](Runner &r, Arguments a) {
                 // Counts every row the statement returns by stepping through them.
                 QSqlQuery query = r.m_db.exec(a[0]);
                 int rows = 0;
                 while (query.next())
                     ++rows;
                 if (rows != number(a[1]))
                     failWith(QStringLiteral("%1 rows").arg(rows));
             }},
            {u"expect", u"log", 2, 2, [](Runner &r, Arguments a) { r.expectLog(a[0], number(a[1])); }},
            {u"expect", u"sent", 3, 3, [](Runner &r, Arguments a) { r.expectSent(a[0], number(a[1]), number(a[2])); }},
            {u"expect", u"open", 1, 1, [](Runner &r, Arguments a) {
                 expectState(r.isOpen(a[0]), true, QStringLiteral("open"), QStringLiteral("closed"));
             }},
            {u"expect", u"closed", 1, 1, [](Runner &r, Arguments a) {
                 expectState(r.isOpen(a[0]), false, QStringLiteral("open"), QStringLiteral("closed"));
             }},
            {u"expect", u"file", 2, 3, [](Runner &r, Arguments a) { expectFile(a[0], a[1], a.value(2, QStringLiteral("UTF-8"))); }},
            {u"expect", u"file-hex", 2, 2, [](Runner &r, Arguments a) {
                 const QByteArray bytes = readFile(a[0]);
                 // The expected hex is lowered before comparing, so it may be written in either
                 // case; a failure shows the file's actual bytes in hex.
                 if (bytes.toHex() != a[1].toLatin1().toLower())
                     failWith(QString::fromLatin1(bytes.toHex()));
             }},
        };
        return forms;
    }

    // Finds the table entry for a command and checks its argument count before anything runs.
    // Example: `expect text Name` has three words, two of them the name, so one argument is given
    // where two are needed, and it fails with "expect text takes 2 arguments, 1 given".
    static const CommandForm &formOf(const Command &command)
    {
        const QString verb = command.words.value(0);
        const QString what = command.words.value(1);
        const QList<CommandForm> &forms = commandForms();
        const auto form = std::find_if(forms.begin(), forms.end(),
                                       [&](const CommandForm &f) { return f.verb == verb && (f.what.isEmpty() || f.what == what); });
        if (form == forms.end())
            failWith(verb == u"expect" ? QStringLiteral("unknown expectation \"%1\"").arg(what) : QStringLiteral("unknown command %1").arg(verb));
        // parse never yields a command without words, so words.value(0) is always the verb.
        const qsizetype given = command.words.size() - form->wordsOfName();
        if (given < form->minArguments || given > form->maxArguments)
            failWith(QStringLiteral("%1 takes %2, %3 given").arg(form->name(), argumentCount(*form)).arg(given));
        return *form;
    }

    // "no argument", "1 argument", "1 or 2 arguments", "1 to 4 arguments".
    static QString argumentCount(const CommandForm &form)
    {
        if (form.maxArguments == 0)
            return QStringLiteral("no argument");
        if (form.minArguments == form.maxArguments)
            return form.minArguments == 1 ? QStringLiteral("1 argument") : QStringLiteral("%1 arguments").arg(form.minArguments);
        const QString range = form.maxArguments == form.minArguments + 1 ? QStringLiteral("%1 or %2") : QStringLiteral("%1 to %2");
        return range.arg(form.minArguments).arg(form.maxArguments) + QStringLiteral(" arguments");
    }

    // The next step is queued before a command runs, so that a command that opens a modal
    // form (and so waits inside it) does not stop the script: the next commands run inside
    // the form's own event loop. `wait` puts the queued step off.
    void step()
    {
        // Once an outcome is set, any step that still arrives does nothing.
        if (m_done)
            return;
        // A user waits for a form's long command (its progress window) to end before going on.
        if (anyFormBusy()) {
            // Polls every 10 ms while a form is busy; the command index does not move meanwhile.
            m_nextStep.start(10);
            return;
        }
        // A magnetic card presented goes through the reader of a swipe dialog that waits for
        // one; the dialog ends before the script goes on.
        if (m_host.cardReader().swipeIfWaiting()) {
            // The swipe takes this step; the next one, queued at once, checks again before any
            // command runs.
            m_nextStep.start(0);
            return;
        }
        // What happened since the previous command returned (a timer during `wait`, a modal
        // form closing) is that command's doing.
        if (m_index > 0 && !guarded(m_commands.at(m_index - 1), [this] { settle(); }))
            return;
        if (m_index >= m_commands.size()) {
            finishAtEnd();
            return;
        }
        // The index moves on before the command runs, so that settle's m_index - 1 names this
        // command even while the command waits inside a modal loop.
        const Command &command = m_commands.at(m_index++);
        m_nextStep.start(0);
        guarded(command, [this, &command] {
            const CommandForm &form = formOf(command);
            // mid drops the one or two words of the name, leaving exactly the arguments formOf
            // counted.
            form.run(*this, command.words.mid(form.wordsOfName()));
            // Settling inside the guard ties the forms, boxes and host failures the command caused
            // straight to this command.
            settle();
        });
    }

    static bool anyFormBusy()
    {
        // allWidgets includes hidden and child widgets, so any TFBaseCom that reports itself busy
        // holds the script, wherever it is.
        const QWidgetList windows = QApplication::allWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
            const auto *form = qobject_cast<TFBaseCom *>(w);
            return form && form->isBusy();
        });
    }

    // Takes in what the latest command did: the forms it opened, the boxes it showed (for
    // the report on a box nobody checked), and what went wrong in the host.
    void settle()
    {
        discoverForms();
        // Every box recorded since the last settle is put down to the latest command run; the list
        // grows in step with m_host.boxes.
        while (m_boxShownBy.size() < m_host.boxes.size())
            m_boxShownBy << m_index - 1;
        // Only the oldest host failure is raised; it ends the run, so later ones are not reported.
        if (!m_host.failures.isEmpty())
            failWith(m_host.failures.takeFirst());
    }

    // Runs part of a command; a failure there ends the file at that command.
    bool guarded(const Command &command, const std::function<void()> &part)
    {
        // Failure, DbError and std::exception are caught in that order, so a DbError keeps its own
        // "database error" wording. Any other exception type passes through unreported.
        try {
            part();
            return true;
        } catch (const Failure &f) {
            finish({false, command.line, command.text, f.what});
        } catch (const DbError &e) {
            finish({false, command.line, command.text, QStringLiteral("database error: ") + e.text()});
        } catch (const std::exception &e) {
            finish({false, command.line, command.text, QString::fromUtf8(e.what())});
        }
        return false;
    }

    // Every command held; a box that no expectation checked still fails the file, reported
    // at the command that showed it.
    void finishAtEnd()
    {
        // Only the first unchecked box, in the order the host recorded them, is reported.
        for (qsizetype i = 0; i < m_host.boxes.size(); ++i) {
            const test::TestHost::Box &box = m_host.boxes.at(i);
            if (box.checked)
                continue;
            // m_boxShownBy has an entry for every box because settle runs after every command and
            // again before the end.
            const Command &shownBy = m_commands.at(m_boxShownBy.at(i));
            finish({false, shownBy.line, shownBy.text, describe(box) + QStringLiteral(" was not checked")});
            return;
        }
        finish({true, 0, QString(), QString()});
    }

    // The first outcome wins: m_done turns later calls into no-ops, including any made while the
    // forms below are being closed.
    void finish(const Outcome &outcome)
    {
        if (m_done)
            return;
        m_done = true;
        m_nextStep.stop();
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
        // The quit takes effect in m_loop once the nested modal loops have returned.
        m_loop.quit();
    }

    // Adds each visible top-level TFBase window not yet known. Entries are QPointers, so a deleted
    // form leaves a null entry rather than a dangling one.
    void discoverForms()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TFBase *>(w);
            if (!form || !form->isVisible())
                continue;
            const bool known = std::any_of(m_forms.begin(), m_forms.end(), [form](const QPointer<TFBase> &f) { return f == form; });
            if (!known) {
                m_forms << form;
                // Clears the `use` choice, so that currentForm falls back to the newest form.
                m_used = nullptr; // the newest opened form becomes current
            }
        }
    }

    // The form chosen with `use` while it is visible, else the most recently discovered form still
    // visible. Example: with forms A then B open, closing B makes A current again.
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

    // Looks up in stages: object name, then "dataField" property (ignoring case), then visible
    // text (a button, a label's buddy, a group box), then action text. The first stage with any
    // match wins, and more than one match within a stage fails as ambiguous.
    QObject *find(const QString &name, bool includeHidden = false)
    {
        QList<QWidget *> widgets;
        QList<QAction *> actions;
        for (QWidget *root : scope()) {
            widgets << root << root->findChildren<QWidget *>();
            actions << root->findChildren<QAction *>();
        }
        // With includeHidden, expectations can name objects the user cannot see; commands that act
        // only find what is seen.
        auto usable = [includeHidden](QObject *o) { return includeHidden || isSeen(o); };
        auto pick = [&name](QList<QObject *> found) -> QObject * {
            // Sorting and removing duplicates drops an object found twice, such as a dialog's
            // widgets when the dialog is both a scope root and a child of the current form.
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
            if (usable(a) && a->objectName() == name)
                found << a;
        // pick takes a copy, and `found` is empty whenever it returns null, so each stage starts
        // with an empty list.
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
            // A label gives its buddy, so `set Name x` types into the edit that the label "Name"
            // stands for.
            if (auto *button = qobject_cast<QAbstractButton *>(w); button && normalizedText(button->text()) == wanted)
                found << w;
            else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy() && normalizedText(label->text()) == wanted)
                found << label->buddy();
            else if (auto *group = qobject_cast<QGroupBox *>(w); group && normalizedText(group->title()) == wanted) {
                QList<QWidget *> inputs;
                for (QWidget *child : group->findChildren<QWidget *>())
                    if (isInput(child))
                        inputs << child;
                // A group box with exactly one input gives that input; otherwise the group itself,
                // which `set` treats as a choice among its radio buttons.
                found << (inputs.size() == 1 ? inputs.first() : group);
            }
        }
        if (QObject *o = pick(found))
            return o;

        // Actions are matched by text last, so a button showing the same text as an action wins
        // over the action; separators are skipped.
        for (QAction *a : actions)
            if (usable(a) && !a->isSeparator() && normalizedText(a->text()) == wanted)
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

    // "grid" and "tree" stand for the only visible table view or tree view in scope; any other
    // name goes through require and must be a View.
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
            // Zero or several such views fail, so a form with two grids needs them named.
            if (views.size() != 1)
                failWith(QStringLiteral("%1 visible %2s where one was expected").arg(views.size()).arg(name));
            return views.first();
        }
        auto *view = qobject_cast<View *>(require(name));
        if (!view)
            failWith(QStringLiteral("\"%1\" is not a %2").arg(name, name));
        return view;
    }

    // Matches a field name first, ignoring case, and then the exact header text, so "qty" finds a
    // column whose field is "QTY", while a header is matched only as written.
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

    // Row text is 1-based: "1" gives model row 0; "0", "abc" or a number above the row count fail,
    // naming how many rows there are.
    QModelIndex cellIndex(QAbstractItemView *view, const QString &rowText, const QString &field)
    {
        bool ok = false;
        const int row = rowText.toInt(&ok);
        if (!ok || row < 1 || row > view->model()->rowCount())
            failWith(QStringLiteral("the grid has %1 rows, not a row %2").arg(view->model()->rowCount()).arg(rowText));
        return view->model()->index(row - 1, columnOfField(view, field));
    }

    // Makes the widget's window the active one, so that focus and key events reach it as they
    // would for a user.
    static void activate(QWidget *w)
    {
        QWidget *window = w->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    // A second database of the run's engine becomes the card centre of the company: the
    // address library finds it, and the card settings hold an account that reaches it.
    void cardCentre(const QString &company)
    {
        // Only one card centre can be made per script.
        if (m_centre)
            failWith(QStringLiteral("the card centre exists already"));
        // A fresh database of the same engine with the current schema; the runner owns it, so it
        // lasts for the whole script.
        m_centre = std::make_unique<test::ScratchDatabase>(test::ScratchDatabase::Content::CurrentSchema, m_db.engine(), std::nullopt);
        const DatabaseUrl &url = m_centre->db().url();
        // SQLite gives "sqlite:" followed by the file path; other engines give the percent-encoded
        // host, a slash and the database name.
        const QString address = url.engine == Engine::SQLite
            ? QString(QStringLiteral("sqlite:") + url.path)
            : QString(QString::fromUtf8(QUrl::toPercentEncoding(url.host)) + u'/' + url.databaseName);
        if (!devices::installation::setCardCentreAddress(company, address))
            failWith(QStringLiteral("the address of the card centre cannot be kept"));
        // An empty password is stored as empty text without being enciphered; otherwise an empty
        // optional from the library fails the command.
        const std::optional<QString> password = url.password.isEmpty() ? QString() : zdhmm::EncrypKeydll(url.password);
        if (!password)
            failWith(QStringLiteral("the password library cannot encipher the account's password"));
        // Updates every row of P_VIPSet; a URL without a port stores 5432, PostgreSQL's default
        // port.
        m_db.execute(QStringLiteral("UPDATE P_VIPSet SET DServer = ?, DUser = ?, DPwd = ?, DPort = ?"),
                     {company, url.user, *password, url.port > 0 ? url.port : 5432});
    }

    Database &centre()
    {
        if (!m_centre)
            failWith(QStringLiteral("no card centre: name one with cardcentre first"));
        return m_centre->db();
    }

    void seed(const QString &dataSet)
    {
        if (dataSet != u"demo")
            failWith(QStringLiteral("only \"seed demo\" is known"));
        // Settings are reloaded after the demo data is in, so the host works from the settings
        // that data holds.
        fillDemoData(m_db);
        m_host.reloadSettings();
    }

    void now(const QString &text)
    {
        // The format is strict: date, time and seconds are all required, or the command fails.
        const QDateTime now = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!now.isValid())
            failWith(QStringLiteral("not a time (YYYY-MM-DD HH:MM:SS): %1").arg(text));
        m_host.setNow(now);
    }

    void answer(const QString &text)
    {
        if (text != u"yes" && text != u"no")
            failWith(QStringLiteral("answer yes or answer no"));
        // Answers queue up in order for the questions still to come.
        m_host.answers.enqueue(text == u"yes");
    }

    void file(const QString &path, const QString &filterIndex)
    {
        // "cancel" queues a dismissed file dialog; any other path is queued with its filter index,
        // 1 when none is given.
        if (path == u"cancel")
            m_host.files.enqueue(std::nullopt);
        else
            m_host.files.enqueue(FileChoice{path, number(filterIndex)});
    }

    int milliseconds(const QString &text)
    {
        const int ms = number(text);
        if (ms < 0)
            failWith(QStringLiteral("a wait cannot be negative"));
        return ms;
    }

    // As the host would call the module; the runner's probe forms go through the same dispatch.
    void openBase(const QString &formClass, int arg)
    {
        // What the call reports in `result` is not used.
        QString result;
        if (isProbeForm(formClass))
            dispatchOpenBase(probeForms(), formClass, result, 0, arg);
        else
            ::openBase(formClass, result, 0, arg);
    }

    void openFrmBase(const QString &formClass, const QString &text1, int rights, int windowTag)
    {
        if (isProbeForm(formClass))
            dispatchOpenFrmBase(probeForms(), formClass, text1, QString(), rights, windowTag);
        else
            ::openFrmBase(formClass, text1, QString(), rights, windowTag);
    }

    void use(const QString &formClass)
    {
        // m_forms is in opening order, so the loop ends on the newest visible form of that class.
        for (const QPointer<TFBase> &f : m_forms)
            if (f && f->isVisible() && f->formClass() == formClass)
                m_used = f;
        if (!m_used || m_used->formClass() != formClass)
            failWith(QStringLiteral("%1 is not open").arg(formClass));
    }

    void click(QObject *target)
    {
        // An action is triggered directly, with no widget involved; a disabled one fails naming
        // its text.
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
        // A button is clicked through its click(), which emits its clicked signals; any other
        // widget gets a left mouse click at its centre.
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
        // Each type is set the way a user would change it, so the signals its handlers listen to
        // are emitted.
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (edit->isReadOnly())
                failWith(QStringLiteral("the edit is read-only"));
            edit->setFocus();
            edit->selectAll();
            // Delete removes the selected text, so the typed text replaces the old value instead
            // of adding to it.
            QTest::keyClick(edit, Qt::Key_Delete);
            typeText(edit, text);
            edit->clearFocus();
            // Signalled as a user leaving the edit would, so that handlers of editingFinished run.
            Q_EMIT edit->editingFinished();
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // An entry of the list is chosen when its text is found; an editable combo box with no
            // such entry gets the text typed into its line edit instead.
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
            // Clicks only when the state differs, so setting a checked box to true changes nothing
            // and emits nothing.
            if (box->isChecked() != (text == u"true"))
                box->click();
        } else if (auto *date = qobject_cast<QDateEdit *>(widget)) {
            // An ISO date such as 2000-01-31, written as year, month and day.
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid())
                failWith(QStringLiteral("not a date: %1").arg(text));
            date->setDate(d);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            spin->setFocus();
            // The whole value is selected first, so the typed text replaces it.
            spin->selectAll();
            typeText(spin, text);
            spin->clearFocus();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            plain->setPlainText(text);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            // The choice is matched by the radio button's normalized text, so accelerators and
            // shortcut texts do not count.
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

    // Sends only the first key combination of the sequence: "Ctrl+S" or "F5" as written, while
    // "Ctrl+K, Ctrl+D" sends Ctrl+K alone. Without a target the keys go to the focused widget,
    // else to the current form.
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


    // A few names map to host settings; others go to AccOption values, and "option.X" sets the
    // value named X. A boolean setting is on for "true" or "1". The option copy is written back in
    // every case that does not fail, including when a host setter was used instead.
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
            m_host.setUserId(number(value));
        else if (name == u"asDitFormat")
            m_host.setDitFormat(value);
        else if (name == u"decimals")
            option.setValue(QStringLiteral("AmountDecimals"), number(value));
        else if (!(name.startsWith(u"option.") && option.setValue(name.mid(7), value)))
            failWith(QStringLiteral("unknown setting %1").arg(name));
        m_host.setAccOption(option);
    }

    void node(QTreeView *tree, const QString &text)
    {
        QAbstractItemModel *model = tree->model();
        // Depth-first and in row order, looking at column 0 only, so the first node with that text
        // in that order wins, even when a deeper node has the same text.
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
        // After selecting the node, a click at its centre lets the tree's click handlers run as
        // for a user.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }

    void tab(const QString &text)
    {
        // Tab widgets are searched first, matching by normalized text; a disabled page fails.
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
        // A bare tab strip over one shared view.
        for (QWidget *root : scope()) {
            for (QTabBar *tabs : root->findChildren<QTabBar *>()) {
                // Tab bars that belong to a tab widget were searched above, so they are skipped
                // here.
                if (!tabs->isVisible() || qobject_cast<QTabWidget *>(tabs->parentWidget()))
                    continue;
                for (int i = 0; i < tabs->count(); ++i) {
                    if (normalizedText(tabs->tabText(i)) == normalizedText(text)) {
                        tabs->setCurrentIndex(i);
                        return;
                    }
                }
            }
        }
        failWith(QStringLiteral("no page \"%1\"").arg(text));
    }

    // `key` sends to the focused widget, or to the one named (`grid` and `tree` as elsewhere).
    QWidget *keyTarget(const QString &name)
    {
        if (name == u"grid" || name == u"tree")
            return findView<QAbstractItemView>(name);
        auto *widget = qobject_cast<QWidget *>(require(name));
        if (!widget)
            failWith(QStringLiteral("cannot send keys to an action"));
        return widget;
    }

    // Activates the window first so that the widget can take the focus.
    void focus(const QString &name)
    {
        auto *w = qobject_cast<QWidget *>(require(name));
        if (!w)
            failWith(QStringLiteral("cannot focus an action"));
        activate(w);
        w->setFocus();
    }

    void row(const QString &grid, const QString &rowText)
    {
        auto *view = findView<QAbstractItemView>(grid);
        // Builds the index through column 0's field, then keeps the current column; with no
        // current cell, column() is -1 and column 0 is used.
        const QModelIndex index = cellIndex(view, rowText, view->model()->headerData(0, Qt::Horizontal, DatasetModel::FieldNameRole).toString());
        view->setCurrentIndex(index.siblingAtColumn(std::max(0, view->currentIndex().column())));
    }

    // Writes through the model's setData, not through an editor, but only where both the model's
    // flags and the view's edit triggers allow an edit; a setData that returns false fails.
    void editCell(const QString &grid, const QString &rowText, const QString &field, const QString &text)
    {
        auto *view = findView<QAbstractItemView>(grid);
        const QModelIndex index = cellIndex(view, rowText, field);
        view->setCurrentIndex(index);
        if (!(view->model()->flags(index) & Qt::ItemIsEditable) || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            failWith(QStringLiteral("the cell is read-only"));
        if (!view->model()->setData(index, text, Qt::EditRole))
            failWith(QStringLiteral("the cell did not take \"%1\"").arg(text));
    }

    void header(const QString &grid, const QString &field)
    {
        auto *view = qobject_cast<QTableView *>(findView<QAbstractItemView>(grid));
        if (!view)
            failWith(QStringLiteral("not a grid"));
        const int column = columnOfField(view, field);
        QHeaderView *header = view->horizontalHeader();
        // Clicks the middle of the section: a section starting at 100 and 80 wide is clicked at x
        // = 140, halfway down the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }

    // Only forms discovered after a command count; the newest visible form of that class is
    // enough.
    bool isOpen(const QString &formClass)
    {
        return std::any_of(m_forms.begin(), m_forms.end(),
                           [&](const QPointer<TFBase> &f) { return f && f->isVisible() && f->formClass() == formClass; });
    }

    enum class TextMatch { Whole, Start };

    // Checks the oldest box not checked yet (its kind, text and, when given, title) and marks it checked.
    void expectBox(Kind kind, TextMatch match, Arguments a)
    {
        test::TestHost::Box *box = m_host.takeUncheckedBox();
        if (!box)
            failWith(QStringLiteral("no message box or question is left to check"));
        // Start matches a prefix: "Saved" matches "Saved 3 rows". The title is compared only when
        // a second argument is given.
        const bool textMatches = match == TextMatch::Start ? box->text.startsWith(a[0]) : box->text == a[0];
        if (box->kind != kind || !textMatches || (a.size() > 1 && box->title != a[1]))
            failWith(describe(*box));
    }

    // Any entry with that form class and action will do; the failure gives how many entries were
    // logged.
    void expectLog(const QString &formClass, int action)
    {
        if (!std::any_of(m_host.log.begin(), m_host.log.end(),
                         [&](const test::TestHost::LogEntry &e) { return e.formClass == formClass && e.action == action; }))
            failWith(QStringLiteral("no such log entry among %1").arg(m_host.log.size()));
    }

    // Any sent message matching the window, message and wParam will do; the failure gives how many
    // were sent.
    void expectSent(const QString &window, int message, qintptr wParam)
    {
        if (!std::any_of(m_host.sent.begin(), m_host.sent.end(),
                         [&](const test::TestHost::Sent &s) { return s.window == window && s.message == message && s.wParam == wParam; }))
            failWith(QStringLiteral("no such message among %1 sent").arg(m_host.sent.size()));
    }

    static QByteArray readFile(const QString &path)
    {
        // Reads the whole file; a file that cannot be opened fails the command without naming the
        // path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            failWith(QStringLiteral("the file cannot be read"));
        return file.readAll();
    }

    static void expectFile(const QString &path, const QString &text, const QString &encoding)
    {
        // The encoding is a name QStringDecoder knows, UTF-8 by default. The decoded text is
        // compared whole, so a trailing newline has to be in the expected text, written as "\n" in
        // a quoted word.
        QStringDecoder decoder(encoding.toLatin1().constData());
        if (!decoder.isValid())
            failWith(QStringLiteral("unknown encoding"));
        expectText(decoder.decode(readFile(path)), text);
    }

    Database &m_db;
    test::TestHost &m_host;
    // Made by `cardcentre`; null until then, which `centre()` refuses.
    std::unique_ptr<test::ScratchDatabase> m_centre;
    QList<Command> m_commands;
    // Index of the next command to run; it moves on before that command runs.
    qsizetype m_index = 0;
    QTimer m_nextStep;
    // For each box the host recorded, the command that showed it.
    QList<qsizetype> m_boxShownBy;
    // Forms in the order they were discovered; an entry turns null when its form is deleted.
    QList<QPointer<TFBase>> m_forms;
    // The form chosen with `use`; cleared whenever a new form opens.
    QPointer<TFBase> m_used;
    QEventLoop m_loop;
    // Set once by finish; steps and later finishes then do nothing.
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
        // The script is read as UTF-8.
        commands = parse(QString::fromUtf8(file.readAll()));
    } catch (const std::runtime_error &e) {
        return {false, 0, QString(), QString::fromUtf8(e.what())};
    }
    // The installation (its key, the card-centre addresses) and the card in the readers are
    // the file's own.
    QTemporaryDir installation;
    qputenv("PK_INSTALLATION_DIR", QFile::encodeName(installation.path()));
    qputenv("PK_CARD_FILE", QFile::encodeName(installation.filePath(QStringLiteral("card.json"))));
    QString keyError;
    // A failure to create the installation key ends the run with that error, before any database
    // is made.
    if (devices::installation::createKey(&keyError) == devices::installation::KeyCreation::Failed)
        return {false, 0, QString(), keyError};
    try {
        // Made in this order and destroyed in reverse, so the runner goes before the host and the
        // host before the scratch database. A DbError from setting up or running, outside any
        // command's guard, is reported with a "database:" prefix.
        test::ScratchDatabase scratch(test::ScratchDatabase::Content::CurrentSchema, engine, server);
        test::TestHost host(scratch.db());
        Runner runner(scratch.db(), host, commands);
        return runner.run();
    } catch (const DbError &e) {
        return {false, 0, QString(), QStringLiteral("database: ") + e.text()};
    }
}

} // namespace pk::scenario
