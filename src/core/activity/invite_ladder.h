#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

// One tier card of the invitation ladder and the progress row under it.
struct InviteTier {
    QString desc;    // ribbon over the card
    QString name;    // under the picture
    QString picture; // coin or time picture
    // The user has invited enough people for this tier (left bar and tick).
    bool reached = false;
    // This tier and the next are reached (right bar).
    bool rightReached = false;
    // Outer ends of the whole line: the first tier's left bar, and the right
    // bar of the tier at the position of the list's last tier.
    bool roundLeft = false;
    bool roundRight = false;
};

// The reward ladder (`getInviteList`): the first four tiers of `prize_list`
// against the number of invited people. A list of fewer than four tiers, or
// a tier without a number of people, builds no ladder and says why.
class InviteLadder {
public:
    static constexpr int shownTiers = 4;

    struct Result {
        QList<InviteTier> tiers;
        // Why no ladder was built; empty when `tiers` is set.
        QString error;
    };

    static Result getInviteList(const QJsonArray& prizeList, qint64 inviteeCount);

    // The picture of a time tier, by how many time tiers came up to it (this one included).
    static QString timePicture(int timeTiersSoFar);
};
