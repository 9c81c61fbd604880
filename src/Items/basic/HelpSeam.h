#pragma once

#include <QString>

class QGraphicsScene;

// The one way items reach the screen's help dialog (one per screen,
// created by the runtime window). Until a help layer is installed the
// texts go nowhere.
class HelpSeam
{
public:
    virtual ~HelpSeam();
    // Shows `text` (the dialog's default text when empty) and focuses it.
    virtual void showHelp(QGraphicsScene *scene, const QString &text) = 0;

    static HelpSeam *current();
    // Takes no ownership; null removes the layer.
    static void install(HelpSeam *seam);
};
