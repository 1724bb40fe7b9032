// Compiled with what the viewer's own code may use: it must not find Qt.
#include <QObject>
