#pragma once

#include <QString>
#include <QStringList>

// The registrations of the start-up that were refused: a driver's kind,
// model driver, demo index or search box that another driver's holds or that
// is malformed. The tables refuse them without changing anything; each
// refusal is noted here with its reason, and the start stops on them
// (CPelmoraApp::InitInstance) rather than run with a family half
// registered.
void NoteRefusedRegistration(const QString& reason);
// Every reason noted, in order.
QStringList RefusedRegistrations();
// Forgets them (tests).
void ClearRefusedRegistrations();
