/*
 * Sets the layer's vertical scale to the banner factor, leaving its horizontal scale alone.
 */
#include "bridge/BannerSqueeze.h"

#include "bridge/BridgeClass.h"

void squeezeAboveBanner(engine::Node& layer) {
    layer.setScaleY(BridgeClass::scaleMyView());
}
