#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

// A new home folder for one start of a program: no stored login, no
// preferences, its own single-instance name.
class FreshHome {
public:
    FreshHome();

    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
};
