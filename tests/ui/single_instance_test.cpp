#include <QtTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "single_instance_test.moc"
