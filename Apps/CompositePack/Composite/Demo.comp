# The demonstration set's composite data (archive file 154681): a few
# parts per race and sex, each a box of its own colour on one skeleton,
# and two ready-made appearances. Parts of one colour share their files.
# Types: 0-3 skin (chest, feet, hands, legs), 4 beard, 5 face, 6 hair,
# 7 ears, 8-14 armour (9 chest, 11 helm, 12 hands). The crown helm and
# the gloves are the dyeable pieces of the demo content (four and two dye
# channels).
ids 610000
# Skin, eye and hair colours by appearance byte, from the content's palette.
palette Kx2.Common.Color.Dye Set Starter
# Where a dye mask covers, the parts are painted in the dye palette's base
# (Dye Set Default, BaseRGB 43,26,128 written blue, green, red), so a dyed
# channel shows the colour of the dye's swatch.
dyeground FF801A2B

race tibletmale Tiblet
part 0 skinbc FFB08860
part 1 skinbf FFB08860
part 2 skinbh FFB08860
part 3 skinbl FFB08860
part 5 faceone FFB08860
part 5 facetwo FFB08860
part 5 facethree FFB08860
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FFB08860
part 4 beardone FF503018
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race tibletfemale Tiblet
part 0 skinbc FFB08860
part 1 skinbf FFB08860
part 2 skinbh FFB08860
part 3 skinbl FFB08860
part 5 faceone FFB08860
part 5 facetwo FFB08860
part 5 facethree FFB08860
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FFB08860
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race krevvmale Krevv
part 0 skinbc FF7A8C5A
part 1 skinbf FF7A8C5A
part 2 skinbh FF7A8C5A
part 3 skinbl FF7A8C5A
part 5 faceone FF7A8C5A
part 5 facetwo FF7A8C5A
part 5 facethree FF7A8C5A
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF7A8C5A
part 4 beardone FF503018
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race krevvfemale Krevv
part 0 skinbc FF7A8C5A
part 1 skinbf FF7A8C5A
part 2 skinbh FF7A8C5A
part 3 skinbl FF7A8C5A
part 5 faceone FF7A8C5A
part 5 facetwo FF7A8C5A
part 5 facethree FF7A8C5A
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF7A8C5A
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race humanmale Human
part 0 skinbc FFD0A080
part 1 skinbf FFD0A080
part 2 skinbh FFD0A080
part 3 skinbl FFD0A080
part 5 faceone FFD0A080
part 5 facetwo FFD0A080
part 5 facethree FFD0A080
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FFD0A080
part 4 beardone FF503018
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race humanfemale Human
part 0 skinbc FFD0A080
part 1 skinbf FFD0A080
part 2 skinbh FFD0A080
part 3 skinbl FFD0A080
part 5 faceone FFD0A080
part 5 facetwo FFD0A080
part 5 facethree FFD0A080
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FFD0A080
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race jotvarmale Jotvar
part 0 skinbc FF9AB0C8
part 1 skinbf FF9AB0C8
part 2 skinbh FF9AB0C8
part 3 skinbl FF9AB0C8
part 5 faceone FF9AB0C8
part 5 facetwo FF9AB0C8
part 5 facethree FF9AB0C8
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF9AB0C8
part 4 beardone FF503018
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race jotvarfemale Jotvar
part 0 skinbc FF9AB0C8
part 1 skinbf FF9AB0C8
part 2 skinbh FF9AB0C8
part 3 skinbl FF9AB0C8
part 5 faceone FF9AB0C8
part 5 facetwo FF9AB0C8
part 5 facethree FF9AB0C8
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF9AB0C8
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race fernlingmale Fernling
part 0 skinbc FF80B060
part 1 skinbf FF80B060
part 2 skinbh FF80B060
part 3 skinbl FF80B060
part 5 faceone FF80B060
part 5 facetwo FF80B060
part 5 facethree FF80B060
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF80B060
part 4 beardone FF503018
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm

race fernlingfema Fernling
part 0 skinbc FF80B060
part 1 skinbf FF80B060
part 2 skinbh FF80B060
part 3 skinbl FF80B060
part 5 faceone FF80B060
part 5 facetwo FF80B060
part 5 facethree FF80B060
part 6 hairone FF503018 overlap
part 6 hairtwo FFC8A040
part 6 hairthree FF202020
part 7 earsone FF80B060
part 9 tunic FF3050A0 dyes 2
part 8 trousers FF604830 dyes 1
part 10 boots FF302820
part 11 helm FF909090 hide 1024
part 11 crownhelm FFA8A8B0 dyes 4 hide 1024
part 12 gloves FF705030 dyes 2
variant traveller tunic trousers boots
variant guard tunic trousers boots helm
