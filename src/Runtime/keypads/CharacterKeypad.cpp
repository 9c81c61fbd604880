#include "CharacterKeypad.h"

#include "ChnPanel.h"
#include "ClickLabel.h"
#include "FileLocations.h"
#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "NumPanel.h"
#include "RuntimeGlobals.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalMapper>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QToolButton>

namespace {
const char lowerLetters[] = "qwertyuiopasdfghjklzxcvbnm";
const char upperLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
const char *const symbolKeys[26] = {"+", "-", "*", "/", "(", ")", "[", "]", "=", "%", "!", "@", "#",
                                    "$", "?", ";", ":", "'", "\"", "<", ">", "|", "&&", "\\", "{", "}"};
constexpr int MaxPinyinLetters = 11;
constexpr int MaxCandidates = 256;

QString &pinyinTableOverride()
{
    static QString path;
    return path;
}

QString uniqueConnectionName(const QString &base)
{
    static int made = 0;
    return base + QLatin1Char('-') + QString::number(++made);
}
} // namespace

CharacterKeypad::CharacterKeypad(QWidget *parent, const QString &connectionName)
    : My_Dialog(parent), m_connectionName(uniqueConnectionName(connectionName))
{
    setupUi();
    m_keyMapper = new QSignalMapper(this);
    connect(m_keyMapper, QOverload<const QString &>::of(&QSignalMapper::mapped), this,
            &CharacterKeypad::sendContent);
    showLowerCasePage();
    updateKeyMappings();
    connectKeys();
    openPinyinDatabase();
    applyKeypadStyle(contentWidget());
}

QString CharacterKeypad::pinyinTablePath()
{
    const QString set = pinyinTableOverride();
    return set.isEmpty() ? FileLocations::current().programFile(QStringLiteral("data.db")) : set;
}

void CharacterKeypad::setPinyinTablePath(const QString &path)
{
    pinyinTableOverride() = path;
}

CharacterKeypad *CharacterKeypad::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::Character);
    if (!slot) {
        auto *pad = new CharacterKeypad(getRuntimeView(), QStringLiteral("orvo-keypad-pinyin"));
        pad->hide();
        slot = pad;
    }
    return static_cast<CharacterKeypad *>(slot.data());
}

CharacterKeypad::~CharacterKeypad()
{
    delete m_pinyinQuery;
    m_pinyinQuery = nullptr;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void CharacterKeypad::setupUi()
{
    QWidget *content = contentWidget();
    content->setFont(QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 24));
    auto *grid = new QGridLayout(content);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    m_input = new My_LineEdit(content);
    m_input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_input->setContextMenuPolicy(Qt::NoContextMenu);
    setKeyboardWidget(m_input);
    m_chnPanel = new ChnPanel(content);
    m_numPanel = new NumPanel(content);
    const auto makeKey = [content](const QString &text) {
        auto *b = new QToolButton(content);
        b->setText(text);
        return b;
    };
    for (QToolButton *&k : m_letters)
        k = makeKey(QString());
    m_shift = makeKey(QString());
    m_space = makeKey(QStringLiteral("Space"));
    m_enter = makeKey(QStringLiteral("Enter"));
    m_escape = makeKey(QStringLiteral("Esc"));
    m_backspace = makeKey(QStringLiteral("BSP"));
    m_language = makeKey(QString());
    m_symbol = makeKey(QString());
    m_comma = makeKey(QStringLiteral(","));
    m_point = makeKey(QStringLiteral("."));

    grid->addWidget(m_input, 0, 0, 1, 20);
    grid->addWidget(m_chnPanel, 1, 0, 1, 20);
    grid->addWidget(m_numPanel, 2, 0, 1, 20);
    for (int i = 0; i < 10; ++i)
        grid->addWidget(m_letters[i], 3, 2 * i, 1, 2);
    for (int i = 0; i < 9; ++i)
        grid->addWidget(m_letters[10 + i], 4, 1 + 2 * i, 1, 2);
    grid->addWidget(m_shift, 5, 0, 1, 3);
    for (int i = 0; i < 7; ++i)
        grid->addWidget(m_letters[19 + i], 5, 3 + 2 * i, 1, 2);
    grid->addWidget(m_backspace, 5, 17, 1, 3);
    grid->addWidget(m_symbol, 6, 0, 1, 2);
    grid->addWidget(m_comma, 6, 2, 1, 2);
    grid->addWidget(m_space, 6, 4, 1, 4);
    grid->addWidget(m_point, 6, 8, 1, 2);
    grid->addWidget(m_language, 6, 10, 1, 4);
    grid->addWidget(m_escape, 6, 14, 1, 2);
    grid->addWidget(m_enter, 6, 16, 1, 4);
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QToolButton *b : content->findChildren<QToolButton *>())
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    if (getHMIDeviceType() == 13) {
        const QColor dark(15, 15, 70);
        QPalette p = palette();
        p.setColor(QPalette::Window, dark);
        setPalette(p);
        // The keys lie on the content widget, which the scene (not the
        // view) paints: it takes the window colour too.
        QPalette cp = content->palette();
        cp.setColor(QPalette::Window, dark);
        content->setPalette(cp);
        QPalette ip = m_input->palette();
        ip.setColor(QPalette::Base, dark);
        ip.setColor(QPalette::Text, QColor(255, 255, 0));
        ip.setColor(QPalette::Highlight, QColor(255, 255, 0));
        ip.setColor(QPalette::HighlightedText, dark);
        m_input->setPalette(ip);
        for (QToolButton *b : content->findChildren<QToolButton *>()) {
            if (b->parentWidget() != content)
                continue;
            QPalette kp = b->palette();
            kp.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 255, 0));
            kp.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 255, 0));
            kp.setColor(QPalette::Button, dark);
            b->setPalette(kp);
        }
    }
}

QToolButton *CharacterKeypad::letterKey(int index) const
{
    return index >= 0 && index < 26 ? m_letters[index] : nullptr;
}

void CharacterKeypad::showLetterPage(const char *letters, const QString &shift, bool chinese)
{
    for (int i = 0; i < 26; ++i)
        m_letters[i]->setText(QString(QLatin1Char(letters[i])));
    m_shift->setText(shift);
    // Chinese has no capitals: the shift key rests there.
    m_shift->setEnabled(!chinese);
    m_language->setText(chinese ? QStringLiteral("EN") : QStringLiteral("CN"));
    m_symbol->setText(QStringLiteral("*#"));
    m_symbol->setEnabled(true);
    // The panel leaving goes first, so the two never show together.
    QWidget *leaving = chinese ? static_cast<QWidget *>(m_numPanel) : static_cast<QWidget *>(m_chnPanel);
    QWidget *coming = chinese ? static_cast<QWidget *>(m_chnPanel) : static_cast<QWidget *>(m_numPanel);
    leaving->hide();
    coming->show();
}

void CharacterKeypad::showLowerCasePage()
{
    showLetterPage(lowerLetters, QStringLiteral("caps"), false);
}

void CharacterKeypad::showUpperCasePage()
{
    showLetterPage(upperLetters, QStringLiteral("CAPS"), false);
}

void CharacterKeypad::showChinesePage()
{
    showLetterPage(lowerLetters, QString(), true);
}

void CharacterKeypad::showSymbolPage()
{
    for (int i = 0; i < 26; ++i)
        m_letters[i]->setText(QString::fromLatin1(symbolKeys[i]));
    m_shift->setText(QStringLiteral("~"));
    m_shift->setEnabled(true);
    m_language->setText(QStringLiteral("<<"));
    m_symbol->setText(QStringLiteral("_"));
    m_chnPanel->hide();
    m_numPanel->show();
}

void CharacterKeypad::updateKeyMappings()
{
    // A key always sends what it shows ("&&" shows as "&" but sends "&&").
    for (QToolButton *b : {m_shift, m_space, m_enter, m_escape, m_backspace, m_language, m_symbol, m_comma, m_point})
        m_keyMapper->setMapping(b, b->text());
    for (QToolButton *b : m_letters)
        m_keyMapper->setMapping(b, b->text());
}

void CharacterKeypad::connectKeys()
{
    QList<QToolButton *> buttons{m_shift, m_space, m_enter, m_escape, m_backspace,
                                 m_language, m_symbol, m_comma, m_point};
    for (QToolButton *b : m_letters)
        buttons << b;
    for (int i = 0; i < 10; ++i) {
        buttons << m_numPanel->digitButton(i);
        m_keyMapper->setMapping(m_numPanel->digitButton(i), m_numPanel->digitButton(i)->text());
    }
    for (int i = 0; i < 2; ++i) {
        buttons << m_chnPanel->pageButton(i);
        m_keyMapper->setMapping(m_chnPanel->pageButton(i), m_chnPanel->pageButton(i)->text());
    }
    for (QToolButton *b : buttons)
        connect(b, &QToolButton::clicked, m_keyMapper, QOverload<>::of(&QSignalMapper::map));
    for (int i = 0; i < 5; ++i) {
        ClickLabel *l = m_chnPanel->candidateLabel(i);
        connect(l, &ClickLabel::clicked, m_keyMapper, QOverload<>::of(&QSignalMapper::map));
        m_keyMapper->setMapping(l, QString());
    }
}

void CharacterKeypad::openPinyinDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(pinyinTablePath());
    // Read only: a missing table must not leave a new empty file behind.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return;
    // Compiled once: each letter typed only binds its pinyin and steps.
    m_pinyinQuery = new QSqlQuery(db);
    m_pinyinQuery->setForwardOnly(true);
    m_pinyinQuery->prepare(QStringLiteral("SELECT * FROM pinyin WHERE py = ?"));
}

void CharacterKeypad::attachInputField(QObject *field)
{
    if (!field)
        return;
    m_attachedField = field;
    const bool blocked = field->blockSignals(true);
    m_input->setEchoMode(QLineEdit::Normal);
    m_input->setMaxLength(32767);
    field->blockSignals(blocked);
}

void CharacterKeypad::setText(const QString &text)
{
    m_input->clear();
    m_input->setText(text);
    m_input->selectAll();
}

void CharacterKeypad::setMaxLength(int length)
{
    m_input->setMaxLength(length);
}

void CharacterKeypad::setValidator(const QValidator *validator)
{
    m_input->setValidator(validator);
}

void CharacterKeypad::setPasswordMode(bool on)
{
    m_input->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

QString CharacterKeypad::pinyin() const
{
    return m_chnPanel->pinyinLabel()->text();
}

void CharacterKeypad::sendContent(const QString &mappedKey)
{
    // The mapper hands out a reference into its own table, which clearing
    // the candidates rewrites.
    const QString key = mappedKey;
    if (key.isEmpty())
        return;
    if (m_inputMode == Symbols)
        handleSymbolKey(key);
    else if (m_inputMode == Chinese)
        handleChineseKey(key);
    else
        handleLetterKey(key);
}

void CharacterKeypad::backspace()
{
    if (m_input->validator() && m_attachedField && m_attachedField->inherits("DateTimeField")
        && !m_input->hasSelectedText()) {
        // The validator would refuse the shortened text; remove the
        // character past it.
        const int p = m_input->cursorPosition();
        if (p <= 0)
            return;
        QString t = m_input->text();
        t.remove(p - 1, 1);
        const QValidator *v = m_input->validator();
        m_input->setValidator(nullptr);
        m_input->setText(t);
        m_input->setValidator(v);
        m_input->setCursorPosition(p - 1);
        return;
    }
    m_input->backspace();
}

void CharacterKeypad::enter()
{
    if (!m_attachedField)
        return;
    m_attachedField->setProperty("text", QVariant(m_input->text()));
    emit keypadClosed();
    acceptInput();
}

void CharacterKeypad::escape()
{
    emit keypadClosed();
    cancelInput();
}

void CharacterKeypad::handleLetterKey(const QString &key)
{
    if (key == QLatin1String("CN")) {
        showChinesePage();
        m_inputMode = Chinese;
        m_returnMode = Letters;
    } else if (key == QLatin1String("*#")) {
        showSymbolPage();
        m_inputMode = Symbols;
        m_returnMode = Letters;
    } else if (key == QLatin1String("caps")) {
        showUpperCasePage();
    } else if (key == QLatin1String("CAPS")) {
        showLowerCasePage();
    } else if (key == QLatin1String("BSP")) {
        backspace();
        return;
    } else if (key == QLatin1String("Esc")) {
        escape();
        return;
    } else if (key == QLatin1String("Enter")) {
        enter();
        return;
    } else if (key == QLatin1String("Space")) {
        m_input->insert(QStringLiteral(" "));
        return;
    } else {
        m_input->insert(key);
        return;
    }
    updateKeyMappings();
}

void CharacterKeypad::handleSymbolKey(const QString &key)
{
    if (key == QLatin1String("<<")) {
        if (m_returnMode == Letters) {
            showLowerCasePage();
            m_inputMode = Letters;
        } else if (m_returnMode == Chinese) {
            showChinesePage();
            m_inputMode = Chinese;
        } else {
            return;
        }
        updateKeyMappings();
    } else if (key == QLatin1String("BSP")) {
        backspace();
    } else if (key == QLatin1String("Esc")) {
        escape();
    } else if (key == QLatin1String("Enter")) {
        enter();
    } else if (key == QLatin1String("Space")) {
        m_input->insert(QStringLiteral(" "));
    } else if (key == QLatin1String("&&")) {
        m_input->insert(QStringLiteral("&"));
    } else {
        m_input->insert(key);
    }
}

void CharacterKeypad::clearChinese()
{
    m_candidates.clear();
    m_chnPanel->clearCandidates(m_keyMapper, true);
}

void CharacterKeypad::handleChineseKey(const QString &key)
{
    if (key == QLatin1String("EN")) {
        clearChinese();
        showLowerCasePage();
        m_inputMode = Letters;
        updateKeyMappings();
    } else if (key == QLatin1String("*#")) {
        clearChinese();
        showSymbolPage();
        m_inputMode = Symbols;
        m_returnMode = Chinese;
        updateKeyMappings();
    } else if (key == QLatin1String("BSP")) {
        QString py = pinyin();
        if (py.isEmpty()) {
            backspace();
            return;
        }
        py.chop(1);
        m_chnPanel->pinyinLabel()->setText(py);
        if (py.isEmpty())
            clearChinese();
        else
            lookUpPinyin(py);
    } else if (key == QLatin1String("Esc")) {
        clearChinese();
        escape();
    } else if (key == QLatin1String("Enter")) {
        clearChinese();
        enter();
    } else if (key == QLatin1String("Space")) {
        m_input->insert(QStringLiteral(" "));
    } else if (key.size() == 1 && QLatin1String(lowerLetters).contains(key)) {
        const QString py = pinyin();
        if (py.size() >= MaxPinyinLetters)
            return;
        m_chnPanel->pinyinLabel()->setText(py + key);
        lookUpPinyin(py + key);
    } else if (key == QLatin1String(">")) {
        m_chnPanel->showNextPage(m_candidates, m_keyMapper);
    } else if (key == QLatin1String("<")) {
        m_chnPanel->showPreviousPage(m_candidates, m_keyMapper);
    } else {
        clearChinese();
        m_input->insert(key);
    }
}

void CharacterKeypad::lookUpPinyin(const QString &pinyin)
{
    m_candidates.clear();
    if (m_pinyinQuery) {
        // Rows as far as the cap, in the table's order for the key.
        m_pinyinQuery->bindValue(0, pinyin);
        if (m_pinyinQuery->exec()) {
            while (m_candidates.size() < MaxCandidates && m_pinyinQuery->next())
                m_candidates << m_pinyinQuery->value(1).toString();
        }
        m_pinyinQuery->finish();
    }
    if (m_candidates.isEmpty()) {
        // No row: blank labels, the pinyin stays for the next letter.
        m_chnPanel->clearCandidates(m_keyMapper, false);
        return;
    }
    m_chnPanel->showFirstPage(m_candidates, m_keyMapper);
}

void CharacterKeypad::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        sendContent(QStringLiteral("Enter"));
        return;
    }
    if (getHMIDeviceType() == 13 && isKeypadDeviceKey(k)) {
        emit keypadClosed();
        cancelInput();
        emit signal_kTypeKeyPressed(k);
        return;
    }
    My_Dialog::keyPressEvent(event);
}
