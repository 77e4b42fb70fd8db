#pragma once
// The command line of the project's programs in Spanish: Qt's parser words
// its help ("Usage:", "Options:") and its errors ("Unknown option") in
// English, whatever the user reads.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace zcli {

// "-h, --help  Muestra esta ayuda.", the help option every program offers.
QCommandLineOption helpOption();

// The parser's help, with Qt's own words in Spanish.
QString helpText(const QCommandLineParser& parser);

// The parser's last error in Spanish.
QString errorText(const QCommandLineParser& parser);

// Parses `arguments`: with `help` given, prints the help and exits with 0;
// on a bad option prints the error, names the help, and exits with 2.
void process(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help);

} // namespace zcli
