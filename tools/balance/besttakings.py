#!/usr/bin/env python3
"""The best takings of every story level, against its goal and mastery.

Usage: besttakings.py ASSETS [--check]

Reads the level files, the location catalogues, the customer kinds and the
tuning values under ASSETS and works out, for each level, what serving every
customer at once would take in: each order's price with the machines the
floor has free, the station upgrades a player who passed every earlier
level of the location at its goal buys with those takings in the shop's
order and what it bought before in the location (no combos); each tip at
the patience left after the customer's order is made; and the airship's
orders boxed between customers where the floor has the airship. Random
orders count by their odds as the order picker draws them. Prints a table
of the goal and the mastery as shares of that best.

With --check, exits 1 when a level's numbers leave the band a fair game
keeps: its customers served by a quick player within the day, each served
at once with a quarter of its patience to spare, the goal 48-62 % of the
best and mastery 78-92 %, the goal rising level by level within a location,
each location asking on average no smaller a share of the best than the one
before, the goal of level 1 above its first customer's best coins and its
mastery above the first two's, and the map's goals (levels/goals.xml) the
same as the level files'.
"""
import collections
import itertools
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

LEVELS = 60
LEVELS_PER_LOCATION = 10
GOAL_BAND = (0.48, 0.62)
MASTERY_BAND = (0.78, 0.92)

# The time a quick player (a click every 0.6 s) takes to make an item and
# hand it over: walking and the machines' work, per item and per layer of a
# chocolate, as the test player measures it on the floors.
ITEM_MS = 7500
LAYER_MS = 5000
EXTRA_MS = 5000
# A quick player boxes one of the airship's orders in this time, between
# customers, as the test player measures it.
AIRSHIP_CYCLE_MS = 80000
# The patience (of 100) a customer should have left once served at once by
# a quick player: what it may spend waiting for the player to come.
SPARE_PATIENCE = 25
# The share of the day a quick player's service of every customer may
# fill; the customers who come last are served after closing.
BUSY_DAY = 1.0

# Layer slots and shapes as the game numbers them.
INGREDIENT, CHOCOLATE, INFUSION, TOPPING = 1, 2, 3, 4
SHAPES = {'bar': 0, 'truffle': 1, 'novelty': 2, 'infusion': 3}
INFUSION_SHAPE = 3
LAYER_WORDS = {'ingredient': INGREDIENT, 'chocolate': CHOCOLATE, 'infusion': INFUSION, 'topping': TOPPING}
# The upgrade names whose options add a layer of each slot; an option's
# finer quality is the same name with a Q before its number.
OPTION_UPGRADES = {CHOCOLATE: 'kmixer', INGREDIENT: 'kingredient', TOPPING: 'ktopping', INFUSION: 'kinfusion'}
NEVER = 1 << 30

Upgrade = collections.namedtuple('Upgrade', 'category name enabled maxlevel requires cost minlevel')


def read_values(assets):
    """Returns {name: (value, minimum, maximum)} of values.xml and
    {name: [(upgrade, share of the value it adds)]}."""
    values = {}
    raised = {}
    for value in ElementTree.parse(os.path.join(assets, 'values.xml')).getroot().iter('value'):
        low = float(value.get('min', '-inf'))
        high = float(value.get('max', 'inf'))
        values[value.get('name')] = (float(value.get('value')), low, high)
        raised[value.get('name')] = [(modify.get('upgrade').lower(), float(modify.get('value')))
                                     for modify in value.iter('modify') if modify.get('upgrade')]
    return values, raised


def read_customer_kinds(assets, location):
    """Returns {kind: (milliseconds to drain patience, tip)} and the order delay."""
    kinds = {}
    delay = 0
    for name in ('posse.lua', location + '.lua'):
        with open(os.path.join(assets, 'scripts', 'shop', name), encoding='utf-8') as script:
            text = script.read()
        for kind, decay, tip in re.findall(r'Customer\("(\w+)",\s*(\d+),\s*(\d+)\)', text):
            kinds[kind] = (float(decay), float(tip))
        found = re.search(r'orderDelay\s*=\s*(\d+)', text)
        if found:
            delay = float(found.group(1))
    return kinds, delay


def read_catalogue(assets, location):
    """Returns the Upgrades of the location in file order."""
    upgrades = []
    root = ElementTree.parse(os.path.join(assets, 'locations', location, 'upgrades.xml')).getroot()
    for kind in root.iter('upgradetype'):
        for upgrade in kind.iter('upgrade'):
            enabled = upgrade.findtext('enabled')
            maxlevel = upgrade.findtext('maxlevel')
            requires = [word.text.lower() for word in upgrade.iter('requires')]
            cost = upgrade.findtext('cost')
            upgrades.append(Upgrade(kind.get('type').lower(), upgrade.get('name').lower(),
                                    int(enabled) if enabled else NEVER, int(maxlevel) if maxlevel else NEVER,
                                    requires, int(cost) if cost else None, int(upgrade.findtext('minlevel') or 1)))
    return upgrades


def free_upgrades(catalogue, level):
    """The upgrades a level grants by itself, in the order the game weighs them."""
    owned = set()
    for upgrade in sorted(catalogue):
        required = all((upgrade.category, name) in owned for name in upgrade.requires)
        if upgrade.enabled <= level <= upgrade.maxlevel and required:
            owned.add((upgrade.category, upgrade.name))
    return {name for _, name in owned}


def buy_upgrades(catalogue, level, savings, free):
    """The station upgrades on sale at the level that the savings buy beside
    the free ones, as the shop's "Buy all" does: those offered cheapest first,
    then those whose requirement was bought meanwhile, while the money lasts."""
    owned = set(free)
    bought = set()
    shop = [upgrade for upgrade in catalogue if upgrade.category == 'station' and upgrade.cost is not None and
            upgrade.name not in owned and upgrade.minlevel <= level]
    shop.sort(key=lambda upgrade: (not all(name in owned for name in upgrade.requires), upgrade.cost))
    for upgrade in shop:
        if all(name in owned for name in upgrade.requires) and upgrade.cost <= savings:
            savings -= upgrade.cost
            owned.add(upgrade.name)
            bought.add(upgrade.name)
    return bought


class Floor:
    """What the owned machines make on a level."""

    def __init__(self, owned):
        self.owned = owned
        self.airship = 'kdelivery1' in owned
        self.options = {slot: [n for n in range(3) if '%s%d' % (prefix, n + 1) in owned]
                        for slot, prefix in OPTION_UPGRADES.items()}
        # The share of each slot's options whose finer quality is owned.
        self.quality = {slot: sum('%sq%d' % (OPTION_UPGRADES[slot], n + 1) in owned for n in options) /
                        max(len(options), 1) for slot, options in self.options.items()}
        self.shapes = [n for n in range(3) if 'kpress%d' % (n + 1) in owned]
        if 'kinfusion1' in owned:
            self.shapes.append(INFUSION_SHAPE)
        self.sauce = 'ksauce1' in owned
        self.drink = 'kdrink1' in owned

    def has(self, slot, shape):
        if slot == INFUSION and shape != INFUSION_SHAPE:
            return False
        return bool(self.options[slot])


def read_order(element):
    """An order element as (kind, shape, layers, {slot: option or -1})."""
    kind = element.get('type')
    shape = SHAPES.get(element.get('shape', ''), None)
    layers = min(max(int(element.get('layers', '1') or 1), 1), 3)
    mentioned = {}
    for layer in element.iter('layer'):
        slot = LAYER_WORDS.get(layer.get('type'))
        if slot and slot != CHOCOLATE:
            option = layer.get('option')
            mentioned[slot] = int(option) if option else -1
    return kind, shape, layers, mentioned


def chocolate_layers(floor, shape, budget, mentioned, coin):
    """The layer slots the order picker gives a chocolate: the mix, the mentioned
    layers whatever the budget, then an ingredient or a topping for what is left."""
    slots = {CHOCOLATE}
    budget -= 1
    for slot in (INGREDIENT, INFUSION, TOPPING):
        if slot not in mentioned:
            if slot == INFUSION and shape == INFUSION_SHAPE:
                if floor.has(INFUSION, shape):
                    slots.add(INFUSION)
                budget -= 1
            continue
        # Infusions only in the infusion shape, and no ingredient in it.
        if (slot == INFUSION and shape != INFUSION_SHAPE) or (slot == INGREDIENT and shape == INFUSION_SHAPE):
            continue
        if mentioned[slot] >= 0 or floor.has(slot, shape):
            slots.add(slot)
            budget -= 1
    if budget < 1:
        return slots
    any_topping = mentioned.get(TOPPING, -1) < 0
    if mentioned.get(INGREDIENT, -1) < 0 and shape != INFUSION_SHAPE:
        if not (budget < 2 and any_topping and coin):
            if floor.has(INGREDIENT, shape):
                slots.add(INGREDIENT)
            budget -= 1
    if budget >= 1 and any_topping and floor.has(TOPPING, shape):
        slots.add(TOPPING)
    return slots


def chocolate_outcomes(floor, order, max_layers):
    """[(chance, layer slots)] of a chocolate order, or of a random one for None."""
    if order is None:
        shapes, budgets, mentioned = floor.shapes, list(range(1, max_layers + 1)), {}
    else:
        _, shape, layers, mentioned = order
        shapes, budgets = ([shape] if shape is not None else floor.shapes), [layers]
    outcomes = []
    cases = list(itertools.product(shapes, budgets, (False, True)))
    for shape, budget, coin in cases:
        outcomes.append((1.0 / len(cases), chocolate_layers(floor, shape, budget, mentioned, coin)))
    return outcomes


def chocolate_price(prices, slots):
    return sum(prices['layer'][slot] for slot in slots)


def item_outcomes(floor, order, max_layers, prices):
    """[(chance, price, milliseconds to make)] of one ordered item."""
    if order is not None and order[0] in ('sauce', 'drink'):
        return [(1.0, prices[order[0]], EXTRA_MS)]
    chocolates = [(chance, chocolate_price(prices, slots), ITEM_MS + len(slots) * LAYER_MS)
                  for chance, slots in chocolate_outcomes(floor, order, max_layers)]
    if order is not None or not (floor.sauce or floor.drink):
        return chocolates
    # One random item in six is a sauce or a drink; a sauce the floor
    # cannot pour is worth nothing.
    sauce = (prices['sauce'] if floor.sauce else 0.0, EXTRA_MS)
    extras = [(0.5, prices['drink'], EXTRA_MS), (0.5,) + sauce] if floor.drink else [(1.0,) + sauce]
    return ([(chance * 5 / 6, price, ms) for chance, price, ms in chocolates] +
            [(chance / 6, price, ms) for chance, price, ms in extras])


class Rules:
    """The game's payment rules over the shipped tuning values."""

    def __init__(self, values, raised):
        self.values = values
        self.raised = raised

    def value(self, name, owned=()):
        """The named value with the shares the owned upgrades add to it."""
        base = self.values[name][0]
        return base * (1 + sum(share for upgrade, share in self.raised.get(name, []) if upgrade in owned))

    def prices(self, floor):
        """The price of a layer of each slot, of a sauce and of a drink on the floor."""
        layer = self.value('layer_price', floor.owned)
        finer = self.value('layer_quality_modifier')
        return {'layer': {slot: layer * (1 + finer * share) for slot, share in floor.quality.items()},
                'sauce': self.value('sauce_price', floor.owned), 'drink': self.value('drink_price', floor.owned)}

    def tip(self, base, patience):
        scaled, low, high = self.values['tipmodifier']
        return min(max(scaled * base * patience / 100.0, low), high)

    def two_item_chance(self, level):
        step = level % LEVELS_PER_LOCATION
        minimum = int(self.value('multi_order_min_level'))
        if step < minimum:
            return 0.0
        percent = self.value('multi_order_chance') * (step - minimum + 1)
        return min(max(float(int(percent) + (percent > int(percent))), 0.0), 100.0) / 100.0

    def airship_takings(self, context, day):
        """What the airship's orders, each a random chocolate, pay over the day."""
        floor = context['floor']
        if not floor.airship:
            return 0.0
        chocolate = sum(chance * chocolate_price(context['prices'], slots)
                        for chance, slots in chocolate_outcomes(floor, None, context['max_layers']))
        return day * 1000.0 / AIRSHIP_CYCLE_MS * chocolate

    def customer_takings(self, customer, context):
        """The expected best takings of one customer, the price of everything
        ordered and the tip at the patience left once it is all served, and
        the expected milliseconds of the visit and the service, and the
        expected patience left once served."""
        floor, kinds, order_delay, level = context['floor'], context['kinds'], context['delay'], context['level']
        drain, tip = kinds[customer.findtext('type')]
        rate = 100.0 / drain * self.value('patience_decay_modifier') * context['customer_decay']
        orders = [read_order(element) for element in customer.iter('order')]
        if orders:
            lists = [[item_outcomes(floor, order, context['max_layers'], context['prices']) for order in orders]]
            counts = [(1.0, lists[0])]
        else:
            single = item_outcomes(floor, None, context['max_layers'], context['prices'])
            two = self.two_item_chance(level)
            counts = [(1.0 - two, [single]), (two, [single, single])]
        total = 0.0
        busy = 0.0
        spare = 0.0
        for count_chance, items in counts:
            for combination in itertools.product(*items):
                chance = count_chance
                price = 0.0
                wait = order_delay
                for item_chance, item_price, item_ms in combination:
                    chance *= item_chance
                    price += item_price
                    wait += item_ms
                left = 100.0 - rate * wait
                patience = max(0.0, left) + self.value('order_patience_bonus') * len(combination)
                total += chance * (price + self.tip(tip, patience))
                busy += chance * wait
                spare += chance * left
        return total, busy, spare


def level_path(assets, number):
    return os.path.join(assets, 'levels', 'level%02d.xml' % number)


def read_map_goals(assets):
    root = ElementTree.parse(os.path.join(assets, 'levels', 'goals.xml')).getroot()
    return {int(entry.get('level')): (int(entry.get('goal')), int(entry.get('mastery')))
            for entry in root.iter('levelgoal')}


def level_rows(assets):
    """One row per level: number, customers, best, the share of the day serving
    them all takes, first customer's and first two's, goal, mastery."""
    rules = Rules(*read_values(assets))
    catalogues = {}
    rows = []
    for number in range(1, LEVELS + 1):
        level = ElementTree.parse(level_path(assets, number)).getroot()
        location = level.findtext('location')
        if location not in catalogues:
            catalogues[location] = read_catalogue(assets, location)
        kinds, delay = read_customer_kinds(assets, location)
        customer_decay = float(level.findtext('customerdecay') or 0)
        # Each location keeps a bank of its own; what was bought in it stays.
        if (number - 1) % LEVELS_PER_LOCATION == 0:
            bought = set()
        savings = sum(row['goal'] for row in rows if row['location'] == location)
        free = free_upgrades(catalogues[location], number)
        bought |= buy_upgrades(catalogues[location], number, savings, free)
        floor = Floor(free | bought)
        context = {'floor': floor, 'prices': rules.prices(floor), 'kinds': kinds, 'delay': delay,
                   'level': number, 'max_layers': int(level.findtext('maxlayers') or 3),
                   'customer_decay': customer_decay + 1 if customer_decay > 0 else 1.0}
        takings, busy, spare = zip(*[rules.customer_takings(customer, context)
                                     for customer in level.iter('customer')])
        day = int(level.findtext('minutes') or 0) * 60 + int(level.findtext('seconds') or 0)
        airship = rules.airship_takings(context, day)
        rows.append({'level': number, 'location': location, 'customers': len(takings),
                     'best': sum(takings) + airship,
                     'busy': sum(busy) / 1000.0 / day, 'impatient': sum(left < SPARE_PATIENCE for left in spare),
                     'first': takings[0], 'first_two': sum(takings[:2]),
                     'goal': float(level.findtext('goal')), 'mastery': float(level.findtext('mastery'))})
    return rows


def location_shares(rows, key):
    """The mean share of the best that each location's levels ask, in story order."""
    shares = []
    for start in range(0, len(rows), LEVELS_PER_LOCATION):
        group = rows[start:start + LEVELS_PER_LOCATION]
        shares.append((group[0]['location'], sum(row[key] / row['best'] for row in group) / len(group)))
    return shares


def problems(rows, map_goals):
    """What leaves the band, one line each."""
    found = []
    for row in rows:
        number = row['level']
        for name, (low, high) in (('goal', GOAL_BAND), ('mastery', MASTERY_BAND)):
            share = row[name] / row['best']
            if not low <= share <= high:
                found.append('level %d: %s is %.0f %% of the best, outside %.0f-%.0f %%' %
                             (number, name, share * 100, low * 100, high * 100))
        if row['busy'] > BUSY_DAY:
            found.append('level %d: serving every customer takes a quick player %.0f %% of the day, over %.0f %%' %
                         (number, 100 * row['busy'], 100 * BUSY_DAY))
        if row['impatient']:
            found.append('level %d: %d customers leave, or nearly, even when served at once' %
                         (number, row['impatient']))
        before = rows[number - 2] if number > 1 else None
        if before and before['location'] == row['location'] and row['goal'] <= before['goal']:
            found.append('level %d: the goal does not rise above the level before' % number)
        if map_goals.get(number) != (int(row['goal']), int(row['mastery'])):
            found.append('level %d: the map says %s, the level file %d / %d' %
                         (number, map_goals.get(number), row['goal'], row['mastery']))
    for name in ('goal', 'mastery'):
        shares = location_shares(rows, name)
        for (before, earlier), (location, share) in zip(shares, shares[1:]):
            if share < earlier:
                found.append('%s asks a smaller share of the best for its %s (%.1f %%) than %s (%.1f %%)' %
                             (location, name, share * 100, before, earlier * 100))
    first = rows[0]
    if first['goal'] <= first['first']:
        found.append('level 1: the first customer alone meets the goal')
    if first['mastery'] <= first['first_two']:
        found.append('level 1: the first two customers meet the mastery')
    return found


def main(arguments):
    if not arguments or arguments[0].startswith('-'):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    assets = arguments[0]
    rows = level_rows(assets)
    print('%5s %-10s %9s %5s %7s %7s %6s %8s %6s' %
          ('level', 'location', 'customers', 'busy', 'best', 'goal', 'share', 'mastery', 'share'))
    for row in rows:
        print('%5d %-10s %9d %4.0f%% %7.0f %7.0f %5.0f%% %8.0f %5.0f%%' %
              (row['level'], row['location'], row['customers'], 100 * row['busy'], row['best'], row['goal'],
               100 * row['goal'] / row['best'], row['mastery'], 100 * row['mastery'] / row['best']))
    if '--check' not in arguments[1:]:
        return 0
    found = problems(rows, read_map_goals(assets))
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
