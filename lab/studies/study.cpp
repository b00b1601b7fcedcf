#include "lab/studies/study.h"

#include "lab/inputs/settings_text.h"

namespace gep::lab {

std::string StudyDescription(const Study& study) {
  std::string text = "seeds = " + std::to_string(study.seeds.first) + ".." + std::to_string(study.seeds.last) + "\n";
  text += "vary =";
  for (const std::string& key : study.variedKeys) text.append(" ").append(key);
  text += '\n';
  for (const StudyConfiguration& configuration : study.configurations) {
    text += "[configuration " + std::to_string(configuration.index) + "]\n";
    text += SettingsText(configuration.setup);
    // The law a problem states decides its runs' verdicts, as the settings decide the runs.
    if (!configuration.truth.empty()) text += "truth = " + configuration.truth + "\n";
  }
  return text;
}

}  // namespace gep::lab
