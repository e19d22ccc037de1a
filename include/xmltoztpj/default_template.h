// The converter's default template clip. A photo scene's image beyond its
// templates' slots gets a template clip of its own, made of these files
// below the host program's directory; a host ships them in its Themes
// directory, and a project's reader knows such a clip by its name.
#ifndef XMLTOZTPJ_DEFAULT_TEMPLATE_H
#define XMLTOZTPJ_DEFAULT_TEMPLATE_H

namespace xmltoztpj {

constexpr char kDefaultTemplateName[] = "Themes\\default.swf";
constexpr char kDefaultSettingsName[] = "Themes\\default.ini";

}  // namespace xmltoztpj

#endif
