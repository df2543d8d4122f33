/*
 * Checks conversion between keV and four numbered units (0 eV, 1 keV, 2 A, 3 deg), plus the
 * spacing d on which unit 3 depends. A slot named X_data fills a table and Qt Test then runs slot
 * X once for each row. Tests that convert or call setD build their own Units, so a changed spacing
 * can't leak from one test into the next. The two directions report failure differently: keVToUnit
 * gives -1 when no angle exists, unitToKeV gives NaN for an angle out of range, and both give 0
 * for an unknown unit.
 */
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cmath>

#include "xray/units.h"

class TestUnits : public QObject
{
    Q_OBJECT

private slots:
    void hcDerivedFromConstants()
    {
        Units u;
        QCOMPARE(u.hc, 12.398424360742055);
        QCOMPARE(u.d(), 3.13553);
    }

    void toUnit_data()
    {
        QTest::addColumn<double>("keV");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("value");
        QTest::newRow("Cu K eV") << 8.98436029 << 0 << 8984.36029;
        QTest::newRow("Cu K keV") << 8.98436029 << 1 << 8.98436029;
        QTest::newRow("Cu K A") << 8.98436029 << 2 << 1.3800007970007686;
        // The angle is asin(hc / (2 d E)): 12.3984 / 8.98436 = 1.38000, divided by 2 * 3.13553 =
        // 6.27106 gives 0.22006, whose arcsine is 12.7125 degrees.
        QTest::newRow("Cu K deg") << 8.98436029 << 3 << 12.712475933663905;
        // At 1.9 keV the wavelength is about 6.53, longer than 2d = 6.27, so the sine would exceed
        // 1 and there is no angle.
        QTest::newRow("below reach") << 1.9 << 3 << -1.0;
        QTest::newRow("unit -1") << 8.98436029 << -1 << 0.0;
        QTest::newRow("unit 4") << 8.98436029 << 4 << 0.0;
    }
    void toUnit()
    {
        QFETCH(double, keV);
        QFETCH(int, unit);
        QFETCH(double, value);
        Units u;
        QCOMPARE(u.keVToUnit(keV, unit), value);
    }

    void fromUnit_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("keV");
        // The inverse of the formula above: 6.27106 * sin(12 deg) = 1.30383, and 12.3984 / 1.30383
        // = 9.50926 keV.
        QTest::newRow("12 deg") << 12.0 << 3 << 9.509257999217574;
        QTest::newRow("eV") << 8984.36029 << 0 << 8.98436029;
        QTest::newRow("keV") << 7.112 << 1 << 7.112;
        QTest::newRow("unit 7") << 12.0 << 7 << 0.0;
    }
    void fromUnit()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(double, keV);
        Units u;
        QCOMPARE(u.unitToKeV(value, unit), keV);
    }

    void roundTrips_data()
    {
        QTest::addColumn<double>("keV");
        QTest::addColumn<int>("unit");
        // The lowest energy has to stay above hc / (2d), about 1.977 keV, or unit 3 would return
        // -1 and the way back would fail.
        for (double e : {2.0, 4.5, 8.98436029, 17.166, 30.0})
            for (int unit = 0; unit < 4; ++unit)
                QTest::addRow("%g keV unit %d", e, unit) << e << unit;
    }
    void roundTrips()
    {
        QFETCH(double, keV);
        QFETCH(int, unit);
        Units u;
        // The tolerance is relative, so at 2 keV the result may be off by 2e-9 keV.
        QVERIFY(qAbs(u.unitToKeV(u.keVToUnit(keV, unit), unit) - keV) < 1e-9 * keV);
    }

    void anglesOutsideBraggRangeGiveNoEnergy_data()
    {
        QTest::addColumn<double>("angle");
        QTest::newRow("-1") << -1.0;
        QTest::newRow("0") << 0.0;
        QTest::newRow("100") << 100.0;
        QTest::newRow("nan") << std::nan("");
    }
    void anglesOutsideBraggRangeGiveNoEnergy()
    {
        QFETCH(double, angle);
        Units u;
        QVERIFY(std::isnan(u.unitToKeV(angle, 3)));
        QVERIFY(std::isnan(u.unitToKeV(angle, 3, 1.63747)));
        // 90 degrees belongs to the valid range: the sine is 1, which gives the lowest reachable
        // energy.
        QVERIFY(!std::isnan(u.unitToKeV(90.0, 3)));
    }

    void explicitSpacingLeavesTheSharedOneAlone()
    {
        Units u;
        QCOMPARE(u.keVToUnit(8.98436029, 3, 3.13553), 12.712475933663905);
        // With d = 1.63 the longest usable wavelength is 3.26, but 3 keV needs 4.13.
        QCOMPARE(u.keVToUnit(3.0, 3, 1.63), -1.0);
        QCOMPARE(u.unitToKeV(u.keVToUnit(8.98436029, 3, 1.63747), 3, 1.63747), 8.98436029);
        QCOMPARE(u.d(), 3.13553);
        QVERIFY(u.reaches(8.98436029, 1.63747));
        QVERIFY(!u.reaches(3.0, 1.63747));
        // A negative energy gives a negative wavelength, which a plain comparison with 2d would
        // let through, so it has to be refused separately.
        QVERIFY(!u.reaches(-1.0, 1.63747));
        QVERIFY(!u.reaches(std::nan(""), 3.13553));
    }

    void reachDependsOnD()
    {
        Units u;
        const double limit = u.hc / (2 * u.d());
        QVERIFY(qAbs(limit - 1.97709) < 1e-5);
        // Just above the limit the sine is 0.9999, an angle of about 89.2 degrees.
        QVERIFY(u.keVToUnit(limit * 1.0001, 3) > 80);
        QCOMPARE(u.keVToUnit(limit * 0.9999, 3), -1.0);
        u.setD(1.63); // a Si(311)-like spacing reaches only higher energies
        QCOMPARE(u.keVToUnit(3.0, 3), -1.0);
        QVERIFY(u.keVToUnit(8.98436029, 3) > 12.712475933663905);
        QCOMPARE(u.unitToKeV(u.keVToUnit(8.98436029, 3), 3), 8.98436029);
    }

    void dReadFromAnotherThread()
    {
        Units u;
        std::atomic<bool> bad{false};
        std::atomic<bool> stop{false};
        QScopedPointer<QThread> reader(QThread::create([&] {
            while (!stop.load()) {
                const double d = u.d();
                // The reader may see only the two values that the writer alternates between; the
                // first of them is also the starting value.
                if (d != 3.13553 && d != 1.63)
                    bad = true;
            }
        }));
        reader->start();
        for (int i = 0; i < 20000; ++i)
            u.setD(i % 2 ? 3.13553 : 1.63);
        stop = true;
        // The reader's lambda uses locals of this test by reference, so the thread has to end
        // before they go out of scope. Waiting first also means that bad can no longer change when
        // it is checked.
        QVERIFY(reader->wait(10000));
        QVERIFY(!bad.load());
    }

    void setDIsASlot()
    {
        Units u;
        QObject sender;
        const int index = u.metaObject()->indexOfSlot("setD(double)");
        QVERIFY(index >= 0);
        // The slot is found by its name at run time. As u lives in the calling thread, the call
        // runs at once and d() can be checked straight afterwards.
        QVERIFY(QMetaObject::invokeMethod(&u, "setD", Q_ARG(double, 2.0)));
        QCOMPARE(u.d(), 2.0);
    }

    void namesAndFormats()
    {
        QCOMPARE(Units::names(), QStringList({"eV", "keV", "A", "deg"}));
        QCOMPARE(Units::format(0), QString("% 8.2f"));
        QCOMPARE(Units::format(3), QString("% 8.5f"));
        QVERIFY(Units::format(4).isEmpty());
    }

    void sixDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 6.0 << "6";
        QTest::newRow("fraction") << 0.3 << "0.3";
        QTest::newRow("rounded") << 8684.36029 << "8684.36";
        // Below 1e-4 the 'g' format switches to an exponent.
        QTest::newRow("small") << 0.0000123456789 << "1.23457e-05";
        QTest::newRow("step") << 0.300042867 << "0.300043";
        QTest::newRow("negative") << -300.0 << "-300";
    }
    void sixDigits()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Units::sixDigits(value), text);
    }

    // Texts are reused by value: many values that share a slot, asked again in another order,
    // zero and minus zero, and values that are no numbers each keep their own text.
    void sixDigitsOfManyValues()
    {
        // Zero and minus zero compare equal, and NaN differs even from itself, so a lookup that
        // relied on == would mix up the first pair and never find the last.
        QList<double> values{0.0, -0.0, qInf(), -qInf(), qQNaN(), 1e300, -1e-300};
        for (int i = 0; i < 3000; ++i)
            values << i * 0.1 << -i * 7.25 << 8979.0 + i / 3.0;
        // The second round goes backwards, so a value is asked for again after different
        // neighbours than in the first round.
        for (int round = 0; round < 2; ++round) {
            for (qsizetype i = 0; i < values.size(); ++i) {
                const double value = values.at(round == 0 ? i : values.size() - 1 - i);
                QCOMPARE(Units::sixDigits(value), QString::number(value, 'g', 6));
            }
        }
    }

    void processWideInstance()
    {
        QCOMPARE(&Units::instance(), &Units::instance());
        QVERIFY(Units::instance().parent() == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
