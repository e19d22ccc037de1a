// The track builders: one handler per kind of script element. Each takes the
// open project, the element's node and its trace depth, turns the element
// into data manager calls, and returns whether it did so (nobody acts on it).
#ifndef XMLTOZTPJ_TRACKS_TRACKS_H
#define XMLTOZTPJ_TRACKS_TRACKS_H

#include "ztdatamanager/track_kinds.h"
#include "ztdatamanager/ztdatamanager.h"

class TiXmlNode;

namespace xmltoztpj {

// Forgets what the builders remembered during the last conversion run: each
// template's settings file is read once per run, and the next run reads the
// files anew, since they may have changed. A run calls it before it starts.
void ForgetPreviousRun();

bool ConvertBackgroundColor(ProjectHandle project, const TiXmlNode* node, int depth);
bool ConvertBackImage(ProjectHandle project, const TiXmlNode* node, int depth);

bool ConvertMainTrack(ProjectHandle project, const TiXmlNode* node, int depth);
bool ConvertVideoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth);
bool ConvertPhotoScene(ProjectHandle project, const TiXmlNode* node, int sceneIndex, int depth);

// An element of a clip track of the given kind: each child is a clip.
bool ConvertClipTrack(ProjectHandle project, const ztdatamanager::TrackKindInfo& track,
                      const TiXmlNode* node, int depth);

}  // namespace xmltoztpj

#endif
