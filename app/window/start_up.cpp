#include "app/window/start_up.h"

#include <QCoreApplication>
#include <clocale>

#include "app/settings/container_settings.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"
#include "vfs/container_cache.h"

void InitialiseUnits() {
  CreateContainerCache();
  LoadContainerSettings();
}

void InitialiseApplication() {
  // The application object hands the user's locale to the C library; numbers keep their point.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName("Tallowmere");
  InstallMessageBoxHandler();
}

TForms CreateForms() {
  TForms forms;
  forms.Form1 = std::make_unique<TForm1>();
  if (!ContainerSettingsProblem().empty()) ShowMessage(ContainerSettingsProblem());
  forms.Options = std::make_unique<TOptions>();
  RunGuarded([&forms] { forms.Options->FormCreate(); });
  return forms;
}

void FinaliseUnits() {
  DestroyContainerCache();
}
