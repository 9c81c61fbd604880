/*
 * Builds the help dialog and embeds one in each graphics scene that asks for it. A caller fetches
 * the scene's dialog, which stays hidden until it is given a text to show. The fallback for an
 * empty text is kept as a member, so a language change can tell it from real help and translate it
 * in place.
 */
#include "HelpInfoDialog.h"

#include <QEvent>

#include "WindowsStyle.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

HelpInfoDialog::HelpInfoDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::WindowSystemMenuHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    helpText = new QLabel(this);
    layout->addWidget(helpText);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    layout->addWidget(buttons);
    okButton = buttons->button(QDialogButtonBox::Ok);
    helpText->setAutoFillBackground(true);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = helpText->palette();
    p.setBrush(QPalette::All, helpText->backgroundRole(), QBrush(QColor(255, 255, 225)));
    helpText->setPalette(p);
    resize(390, 170);
    // Needs okButton, and sets the fallback text before showHelp can use it.
    retranslate();
    // A style set on a widget does not reach its children, so each gets it here.
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
    connect(buttons, SIGNAL(accepted()), this, SLOT(accept()));
}

void HelpInfoDialog::retranslate()
{
    okButton->setText(tr("OK"));
    defaultText = tr("No info text available.");
    setWindowTitle(tr("Info text"));
}

void HelpInfoDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Both states are taken before retranslate(), which replaces the fallback text and sets a
        // title.
        const bool showingDefault = helpText->text() == defaultText;
        // The screens' dialogs carry no title; keep it so.
        const bool titled = !windowTitle().isEmpty();
        retranslate();
        if (!titled)
            setWindowTitle(QString());
        if (showingDefault)
            helpText->setText(defaultText);
    }
    QDialog::changeEvent(event);
}

void HelpInfoDialog::showHelp(const QString &text)
{
    helpText->setText(text.isEmpty() ? defaultText : text);
    show();
    setFocus(Qt::OtherFocusReason);
}

QString HelpInfoDialog::shownText() const
{
    return helpText->text();
}

HelpInfoDialog *helpDialogForScene(QGraphicsScene *scene)
{
    if (!scene)
        return nullptr;
    // The scene owns the proxy, so the guarded pointer turns null when the scene deletes it, and a
    // later scene at the same address gets a new dialog.
    static QHash<QGraphicsScene *, QPointer<QGraphicsProxyWidget>> holders;
    QGraphicsProxyWidget *holder = holders.value(scene);
    if (!holder) {
        auto *dialog = new HelpInfoDialog(nullptr, Qt::WindowFlags());
        dialog->setWindowTitle(QString());
        dialog->setStyle(getWindowsStyle());
        QFont f = dialog->font();
        f.setPixelSize(13);
        dialog->setFont(f);
        holder = scene->addWidget(dialog, Qt::Drawer);
        const QRectF r = scene->sceneRect();
        // Centred once, on creation: in an 800 x 480 scene at the origin, a 390 x 170 dialog lands
        // at 205, 155.
        holder->setPos(r.x() + r.width() / 2 - dialog->width() / 2, r.y() + r.height() / 2 - dialog->height() / 2);
        holder->setZValue(1e11);
        holder->hide();
        holders.insert(scene, holder);
    }
    scene->setActivePanel(holder);
    return static_cast<HelpInfoDialog *>(holder->widget());
}
