/*
 * Shows one popup scene in a frameless dialog, scaled to the display. adjustToScene sets the
 * window's size from the scene's rect and the design resolution in runtime.ini; showPopup opens
 * it, modal or not. Showing and hiding are reported to the scene by queued calls of its "loaded"
 * and "cleared". The scene belongs to the view and may be absent, so the event handlers that need
 * it ask the view each time.
 */
#include "ScreenDialog.h"

#include "ConfinedSettings.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "TitleBar.h"

#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QVBoxLayout>

ScreenDialog::ScreenDialog(QWidget *parent) : QSSDialog(parent, Qt::WindowFlags())
{
    popupView = new QGraphicsView(this);
    popupView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popupView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popupView->setRenderHint(QPainter::Antialiasing, false);
    popupView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    popupView->setFrameShape(QFrame::NoFrame);
    layout->addWidget(popupView);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Kept so that adjustToScene can give the viewport its first palette back for a modal popup.
    savedPalette = popupView->viewport()->palette();
}

void ScreenDialog::translateTitle(ScreenScene *scene)
{
    TitleBar *bar = scene->titleBar();
    if (!bar || !bar->textItem())
        return;
    const QString title = scene->title();
    const QString translated = ScreenScene::tr(title.toUtf8().constData());
    // tr returns its source when it finds no translation, so an equal text hands the bar an empty
    // title.
    bar->setTitle(translated == title ? QString() : translated);
}

void ScreenDialog::adjustToScene(ScreenScene *scene)
{
    if (!scene)
        return;
    int w = int(scene->sceneRect().width());
    int h = int(scene->sceneRect().height());
    const ConfinedSettings ini(getProjectPath(), QStringLiteral("runtime.ini"));
    QSize design = ini.value(QStringLiteral("ScreenResolution"), QSize(800, 480)).toSize();
    // A side of zero or less would spoil the divisions below.
    if (design.isEmpty())
        design = QSize(800, 480);
    const QSize display = getScreenResolution();
    const double sx = double(display.width()) / design.width();
    const double sy = double(display.height()) / design.height();
    // Both axes scale on their own: an 800x480 design on a 1600x720 display gives 2 and 1.5, so a
    // 300x200 scene gets a 600x300 window.
    w = int(sx * w);
    h = int(sy * h);
    if (scene->isTitleEnabled())
        translateTitle(scene);
    // WA_TranslucentBackground, set in the constructor, also turns on WA_NoSystemBackground; a
    // modal popup needs that off again to get a painted background.
    if (windowModality() != Qt::NonModal) {
        setAttribute(Qt::WA_NoSystemBackground, false);
        popupView->viewport()->setPalette(savedPalette);
    }
    setFixedSize(w, h);
    popupView->setFixedSize(w, h);
    popupView->setTransform(QTransform().scale(sx, sy));
    adjustSize();
    popupView->setStyleSheet(QStringLiteral("QGraphicsView{border:%1px solid %2;}")
                                 .arg(scene->borderWidth())
                                 .arg(scene->borderColor().name()));
}

void ScreenDialog::showPopup()
{
    // exec() runs its own event loop until the dialog closes, and the flag stays set that long. A
    // call arriving meanwhile just shows the window instead of nesting a second loop.
    if (showingPopup) {
        show();
        return;
    }
    showingPopup = true;
    if (windowModality() != Qt::NonModal)
        exec();
    else
        show();
    showingPopup = false;
}

void ScreenDialog::slot_autoHide()
{
    // A signal from a scene no longer in the view is ignored, and so is a direct call, which has
    // no sender.
    if (sender() && sender() == popupView->scene())
        accept();
}

void ScreenDialog::closePopup()
{
    reject();
}

void ScreenDialog::notifyScene(bool loaded)
{
    if (QGraphicsScene *scene = popupView ? popupView->scene() : nullptr)
        QMetaObject::invokeMethod(scene, loaded ? "loaded" : "cleared", Qt::QueuedConnection);
}

bool ScreenDialog::event(QEvent *event)
{
    if (QGraphicsScene *scene = popupView ? popupView->scene() : nullptr) {
        if (event->type() == QEvent::WindowActivate)
            scene->setFocus(Qt::OtherFocusReason);
        else if (event->type() == QEvent::WindowDeactivate)
            scene->clearFocus();
    }
    return QWidget::event(event);
}

bool ScreenDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && event->type() == QEvent::MouseMove) {
        mouseMoveEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return false;
}

void ScreenDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    // Enter closes the popup even when it has no default button for QDialog to click.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
}

// The empty body leaves the event accepted, so it does not travel on to the parent widget.
void ScreenDialog::contextMenuEvent(QContextMenuEvent *)
{
}

void ScreenDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QGraphicsScene *scene = popupView ? popupView->scene() : nullptr) {
        // hideEvent hides the view explicitly, and a child hidden that way does not reappear with
        // its parent.
        if (!popupView->isVisible())
            popupView->setVisible(true);
        QMetaObject::invokeMethod(scene, "loaded", Qt::QueuedConnection);
    }
}

void ScreenDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (QGraphicsScene *scene = popupView ? popupView->scene() : nullptr) {
        setPopupNumber(-1);
        QMetaObject::invokeMethod(scene, "cleared", Qt::QueuedConnection);
        if (popupView->isVisible())
            popupView->hide();
    }
}

void ScreenDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (auto *scene = qobject_cast<ScreenScene *>(popupView ? popupView->scene() : nullptr))
            translateTitle(scene);
    }
}
