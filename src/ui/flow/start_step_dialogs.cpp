/*
 * Maps the kind of a start step to the popup or dialog that presents it, and tells the caller
 * whether the step was dealt with.
 */
#include "ui/flow/start_step_dialogs.h"

#include "core/flow/start_checks.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/home/frame_link.h"

namespace StartStepDialogs {

bool show(const StartStep& step, QWidget* host, const QPointer<FrameLink>& frame, bool shopOffered)
{
    switch (step.kind) {
    case StartStep::Kind::OpenIdentity:
        if (frame)
            frame->toMethod(MethodName::openIdentity, QJsonObject());
        // True even when the frame is gone: the step belongs to this function, and the caller must
        // not run it as its own.
        return true;
    case StartStep::Kind::NoZoneDialog:
        NoZoneDialog::open(host);
        return true;
    case StartStep::Kind::NoCoinDialog:
        NoCoinDialog::open(host, step.message, shopOffered, [frame] {
            if (frame)
                frame->toMethod(MethodName::tocharge, QJsonObject());
        });
        return true;
    case StartStep::Kind::NoApplyDialog:
        NoApplyDialog::open(host);
        return true;
    // These kinds are listed without a default label, so a compiler can warn when a new kind is
    // left out.
    case StartStep::Kind::WaitDialog:
    case StartStep::Kind::Launch:
    case StartStep::Kind::Apply:
    case StartStep::Kind::Nothing:
        return false;
    }
    return false;
}

} // namespace StartStepDialogs
