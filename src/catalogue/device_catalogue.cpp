#include "catalogue/device_catalogue.h"

namespace catalogue {

Device_Catalogue::Device_Catalogue(platform::Form& form, platform::System& sys, shell::Shell_Services& shell)
    : form(form), sys(sys), shell(shell) {}

}  // namespace catalogue
