// SPDX-License-Identifier: GPL-3.0-or-later
// The transfers as the settings screen shows them.
#pragma once

#include <memory>

#include "core/system.h"
#include "core/transfer_view.h"

namespace qt {

std::unique_ptr<TransferView> screen_view(System& sys);

}  // namespace qt
