#pragma once

#include <QString>
#include <QStringList>

// The database every workstation works on: doctors, one user per workstation (user name
// and password "wsNN"), a year of sales for the fee view, and a record of every doctor
// update kept by a trigger, so the end check sees each applied edit, not only the last.
struct SeedSettings {
    int workstations = 20;
    int doctors = 1000;
    int hotDoctors = 10;
    int sales = 60000;
    int feeYear = 2023;
};

// withTrail false: the database without the change trail's triggers, to measure what
// recording costs the writes.
QStringList seedScripts(const SeedSettings &s, bool withTrail = true);
QString workstationUser(int index);
QStringList hotDoctorNames(const SeedSettings &s);
