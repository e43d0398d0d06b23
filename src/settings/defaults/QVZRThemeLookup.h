// Whether a theme bundle with a given identifier is installed, as the
// libraries below the application shell ask it. The migration of the stored
// user defaults asks it at launch, to drop a stored "Theme" whose bundle was
// deleted, so that the window falls back to the default theme.
//
// The application shell, which loads the themes, implements it and installs
// its look-up with setSharedLookup() at start-up. Until then the default
// look-up cannot tell: it knows no theme bundles, and an answer of "no such
// theme" would make the caller throw away the user's choice. Main thread only.
#pragma once

#include <QString>
#include <memory>

namespace zinnor {

class QVZRThemeLookup
{
public:
    enum class Answer {
        Installed, // a theme bundle with the identifier exists
        Missing, // no theme bundle has the identifier
        Unknown, // the themes cannot be looked at (yet)
    };

    virtual ~QVZRThemeLookup() = default;

    // The installed look-up, or the default one.
    static QVZRThemeLookup &sharedLookup()
    {
        std::shared_ptr<QVZRThemeLookup> &lookup = installed();
        static QVZRThemeLookup fallback;
        return lookup ? *lookup : fallback;
    }

    // Installs the program's look-up (null: back to the default one).
    static void setSharedLookup(std::shared_ptr<QVZRThemeLookup> lookup) { installed() = std::move(lookup); }

    // Whether a theme bundle with the identifier is installed.
    virtual Answer themeBundleWithIdentifierExists(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return Answer::Unknown;
    }

protected:
    QVZRThemeLookup() = default;

private:
    static std::shared_ptr<QVZRThemeLookup> &installed()
    {
        static std::shared_ptr<QVZRThemeLookup> lookup;
        return lookup;
    }
};

} // namespace zinnor
